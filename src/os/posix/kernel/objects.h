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

struct FileObject;

// A port target that is written through a library rather than a descriptor
// (a job on a print queue). Destroying it ends the job.
struct PortJob {
  virtual ~PortJob() = default;
  // As WriteFile: within the port's write time-out, ending early on a Cancel.
  virtual Err Write(FileObject* f, const unsigned char* data, std::uint32_t size,
                    std::uint32_t* written, const Overlapped* ov) = 0;
};

// A port, the capture file or an ordinary file.
struct FileObject final : Object {
  static constexpr Kind kKind = Kind::kFile;
  FileObject() : Object(kKind) {}
  int fd = -1;
  std::string path;  // of a port, for the log
  // A port that is not a regular file (a device, a pipe): written as a stream
  // within its write time-out, watching the abort flag.
  bool stream = false;
  bool pipe = false;         // a pipe or socket, which raises SIGPIPE without a reader
  bool tty = false;          // a terminal, held with TIOCEXCL
  bool timeoutsSet = false;  // SetCommTimeouts was called; else the device time-outs
  CommTimeouts timeouts{};
  int loggedError = 0;  // the errno last logged for a failed write
  // A TCP connection: sent to without SIGPIPE, its last bytes let out at close.
  bool socket = false;
  bool cut = false;  // the last write ended before its end (Cancel, time-out, failure)
  // A serial port name whose target is no serial line (a TCP connection, a
  // queue, a USB printer): its line settings are kept, not applied, so that
  // the port is set up as a line is.
  bool keepsLine = false;
  Dcb line{};
  std::unique_ptr<PortJob> job;  // a queue's job, or none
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

// Writes one line "what: path: the system's message" (path may be null) to
// the log ZVXLAB_LOG names ("stderr" or a file path); nothing when it is unset.
void LogFailure(const char* what, const char* path, int error);
// The same with a message of our own.
void LogMessage(const char* what, const char* path, const char* message);

// The sharing rules of Windows opens, as advisory locks: an exclusive open
// takes the file's lock alone, a shared one alongside other shared ones; a
// conflict is ERROR_SHARING_VIOLATION. So a file opened without sharing (the
// capture file, a job being rewritten) cannot be opened again meanwhile.
Err LockForSharing(int fd, bool exclusive);

}  // namespace zvx::os::posix
