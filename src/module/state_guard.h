// The module-state guard every export installs for the duration of its call.
// On these builds there is no class-library state to switch; what the guard
// does is hold the library's one lock for the whole call, so that calls made
// from several threads run one after the other and each command goes out
// whole. The lock is recursive: some exports call others.
#pragma once

namespace zvx::module {

class StateGuard {
 public:
  StateGuard();
  ~StateGuard();
  StateGuard(const StateGuard&) = delete;
  StateGuard& operator=(const StateGuard&) = delete;
};

// Lets go of the library's lock for the rest of a scope and takes it back at
// its end (OpenPort while its open-retry dialog is up). Only for a thread that
// holds the lock.
class LockReleased {
 public:
  LockReleased();
  ~LockReleased();
  LockReleased(const LockReleased&) = delete;
  LockReleased& operator=(const LockReleased&) = delete;

 private:
  int depth_;
};

// Takes the lock if it can within `ms` milliseconds (the unload hook, which
// must not wait for a thread stuck in a call); true when it holds it.
bool TryLockFor(unsigned ms);
void Unlock();

}  // namespace zvx::module
