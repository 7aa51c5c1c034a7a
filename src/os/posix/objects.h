// Kernel-object emulation of the posix back-end: handles are pointers to
// these objects; events and threads share one lock and one condition variable.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "os/os.h"

namespace zvx::os::posix {

struct Object {
  virtual ~Object() = default;
};

// A port, the capture file or an ordinary file.
struct FileObject final : Object {
  int fd = -1;
  bool device = false;  // a character device (printer port or serial line)
  bool tty = false;
  CommTimeouts timeouts{};
};

struct EventObject final : Object {
  bool manualReset = true;
  bool signalled = false;
};

struct ThreadObject final : Object {
  std::thread thread;
  bool resumed = false;
  bool discarded = false;  // closed before it was ever resumed
  bool finished = false;
};

// The lock and condition variable of every event and thread.
std::mutex& SyncMutex();
std::condition_variable& SyncCondition();

inline Handle ToHandle(Object* o) { return reinterpret_cast<Handle>(o); }

template <class T>
T* FromHandle(Handle h) {
  if (!IsValid(h)) return nullptr;
  return dynamic_cast<T*>(reinterpret_cast<Object*>(h));
}

// errno as the nearest Win32 error number.
Err ErrnoToErr(int e);

}  // namespace zvx::os::posix
