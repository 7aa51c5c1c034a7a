// Kernel-object emulation of the posix back-end: handles are pointers to
// these objects; events and threads share one lock and one condition variable.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "os/os.h"

namespace zvx::os::posix {

enum class Kind { kFile, kEvent, kThread };

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  const Kind kind;
};

struct Port;  // ports/port.h
// Deletes a port (ports/ports.cpp, where it is complete).
struct PortDeleter {
  void operator()(Port* p) const;
};

// A port, the capture file or an ordinary file.
struct FileObject final : Object {
  static constexpr Kind kKind = Kind::kFile;
  FileObject() : Object(kKind) {}
  int fd = -1;                              // an ordinary file's (OpenFile)
  std::unique_ptr<Port, PortDeleter> port;  // a port's (OpenPort): its target and line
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

// An object made on first use and never destroyed (one per `Tag`): the watch
// thread may still wait on it while the process runs its exit handlers, and
// the unload hook closes the connection after the static objects are gone.
template <class T, class Tag>
T& Lasting() {
  alignas(T) static unsigned char storage[sizeof(T)];
  static T* object = new (storage) T();
  return *object;
}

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
// An error in words: the system's message when it came from the errno this
// thread converted last, else the meaning of the Win32 number.
std::string ErrText(Err err);

// Writes one line "what: path: the system's message" (path may be null or empty) to
// the log ZVXLAB_LOG names ("stderr" or a file path); nothing when it is unset.
// "path: message" becomes the failure of the call under way (call_note.h).
void LogFailure(const char* what, const char* path, int error);
// The same with a message of our own.
void LogMessage(const char* what, const char* path, const char* message);
// The line alone, for what is no failure of the call (a setting refused).
void LogLine(const char* what, const char* path, const char* message);

// The sharing rules of Windows opens, as advisory locks: an exclusive open
// takes the file's lock alone, a shared one alongside other shared ones; a
// conflict is ERROR_SHARING_VIOLATION. So a file opened without sharing (the
// capture file, a job being rewritten) cannot be opened again meanwhile.
Err LockForSharing(int fd, bool exclusive);

}  // namespace zvx::os::posix
