#include "module/state_guard.h"

#include <chrono>
#include <mutex>
#include <new>
#include <thread>

#include "os/call_note.h"

namespace zvx::module {

namespace {

// Made on first use and never destroyed: a thread may still be inside an
// export while the process runs its exit handlers.
std::recursive_mutex& ExportMutex() {
  alignas(std::recursive_mutex) static unsigned char storage[sizeof(std::recursive_mutex)];
  static auto* mutex = new (storage) std::recursive_mutex;
  return *mutex;
}

// How often this thread holds the lock.
thread_local int t_depth = 0;

void Lock() {
  ExportMutex().lock();
  ++t_depth;
}

}  // namespace

void Unlock() {
  --t_depth;
  ExportMutex().unlock();
}

// Attempts in steps rather than one timed wait: the timed lock of the
// standard library is invisible to ThreadSanitizer.
bool TryLockFor(unsigned ms) {
  constexpr unsigned kStepMs = 10;
  for (unsigned waited = 0; !ExportMutex().try_lock(); waited += kStepMs) {
    if (waited >= ms) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
  }
  ++t_depth;
  return true;
}

// An outermost call begins its own note of what the system said.
StateGuard::StateGuard() {
  if (t_depth == 0) os::ThisCall().Begin();
  Lock();
}

StateGuard::~StateGuard() { Unlock(); }

LockReleased::LockReleased() : depth_(t_depth) {
  for (int i = 0; i < depth_; ++i) Unlock();
}

LockReleased::~LockReleased() {
  for (int i = 0; i < depth_; ++i) Lock();
}

}  // namespace zvx::module
