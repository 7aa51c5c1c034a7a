// Kernel-object emulation of the posix back-end: handles are pointers to
// these objects; events and threads share one lock and one condition variable.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "os/os.h"

namespace zvx::os::posix {

enum class Kind { kFile, kEvent, kThread };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  const Kind kind;
};

// A port, the capture file or an ordinary file.
struct FileObject final : Object {
  static constexpr Kind kKind = Kind::kFile;
  FileObject() : Object(kKind) {}
  int fd = -1;
  bool device = false;  // a character device (printer port or serial line)
  bool tty = false;
  CommTimeouts timeouts{};
  // A capture file opened as a port is opened for this connection alone, so
  // its size is kept here instead of asked of the system at every send.
  bool sizeKnown = false;
  std::uint64_t size = 0;
};

struct EventObject final : Object {
  static constexpr Kind kKind = Kind::kEvent;
  EventObject() : Object(kKind) {}
  bool manualReset = true;
  bool signalled = false;
};

struct ThreadObject final : Object {
  static constexpr Kind kKind = Kind::kThread;
  ThreadObject() : Object(kKind) {}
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
  auto* o = reinterpret_cast<Object*>(h);
  return o->kind == T::kKind ? static_cast<T*>(o) : nullptr;
}

// errno as the nearest Win32 error number.
Err ErrnoToErr(int e);

// The sharing rules of Windows opens, as advisory locks: an exclusive open
// takes the file's lock alone, a shared one alongside other shared ones; a
// conflict is ERROR_SHARING_VIOLATION. So a file opened without sharing (the
// capture file, a job being rewritten) cannot be opened again meanwhile.
Err LockForSharing(int fd, bool exclusive);

}  // namespace zvx::os::posix
