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
std::mutex& ExportMutex() {
  alignas(std::mutex) static unsigned char storage[sizeof(std::mutex)];
  static auto* mutex = new (storage) std::mutex;
  return *mutex;
}

// How often this thread holds the lock: the mutex is taken by the outermost
// hold and let go by the last release, so a nested export takes nothing.
thread_local int t_depth = 0;

void Lock() {
  if (t_depth == 0) ExportMutex().lock();
  ++t_depth;
}

}  // namespace

void Unlock() {
  if (--t_depth == 0) ExportMutex().unlock();
}

// Attempts in steps rather than one timed wait: the timed lock of the
// standard library is invisible to ThreadSanitizer.
bool TryLockFor(unsigned ms) {
  constexpr unsigned kStepMs = 10;
  if (t_depth == 0) {
    for (unsigned waited = 0; !ExportMutex().try_lock(); waited += kStepMs) {
      if (waited >= ms) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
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

// Lets go of every hold at once and takes them back together.
LockReleased::LockReleased() : depth_(t_depth) {
  if (depth_ == 0) return;
  t_depth = 0;
  ExportMutex().unlock();
}

LockReleased::~LockReleased() {
  if (depth_ == 0) return;
  ExportMutex().lock();
  t_depth = depth_;
}

}  // namespace zvx::module
