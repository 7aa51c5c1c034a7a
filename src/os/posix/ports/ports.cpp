// Ports and the capture file: port names become device paths, each port is
// opened for this process alone, and the overlapped write completes within
// the port's write time-out, ending early on a Cancel.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "os/posix/kernel/objects.h"
#include "os/posix/ports/port_targets.h"
#include "os/posix/posix_api.h"

namespace zvx::os::posix {

namespace {

using Clock = std::chrono::steady_clock;

// Write time-out of a port whose time-outs were never set (a printer port, or
// a terminal used as one): 2 ms per byte plus 2000 ms, as on a serial line.
constexpr CommTimeouts kDeviceTimeouts = {0, 0, 0, 2, 2000};
// A write waiting for its device looks at the abort flag this often.
constexpr int kAbortCheckMs = 100;
// Longest pause between attempts on a device whose poll cannot wait.
constexpr int kMaxPauseMs = 64;

// "LPT1".."LPT3" -> /dev/lp0..2, "COM1".."COM3" -> /dev/ttyS0..2, each
// redirected by ZVXLAB_<name>; anything else is a file name.
std::string DevicePath(const char* name) {
  std::string n = name;
  const bool lpt = n.size() == 4 && n.compare(0, 3, "LPT") == 0;
  const bool com = n.size() == 4 && n.compare(0, 3, "COM") == 0;
  if (!lpt && !com) return n;
  if (const char* env = std::getenv(("ZVXLAB_" + n).c_str()); env && *env) return env;
  const int index = n[3] - '1';
  return (lpt ? "/dev/lp" : "/dev/ttyS") + std::to_string(index);
}

// Opens the capture file without following a symbolic link planted under its
// name: the link is removed and a new file made in its place.
int OpenCapture(const char* path, int flags) {
  int fd = ::open(path, flags | O_CREAT | O_NOFOLLOW, 0666);
  if (fd >= 0 || errno != ELOOP) return fd;
  if (::unlink(path) != 0) return -1;
  return ::open(path, flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
}

// A terminal carries the bytes unchanged: no output processing, no echo,
// no line discipline; the line speed stays as it is.
bool MakeRaw(int fd) {
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return false;
  const speed_t in = cfgetispeed(&t);
  const speed_t out = cfgetospeed(&t);
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  cfsetispeed(&t, in);
  cfsetospeed(&t, out);
  return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

// write() to a pipe or socket without SIGPIPE: a reader that went away is a
// failed write, not the end of the program.
ssize_t WriteQuietly(int fd, const void* data, std::size_t size) {
  sigset_t pipe;
  sigset_t old;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  ssize_t n = ::write(fd, data, size);
  const int saved = errno;
  if (n < 0 && saved == EPIPE && !wasPending) {
    const timespec zero{};
    while (::sigtimedwait(&pipe, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = saved;
  return n;
}

// Logs a failed write once per run of failures with the same cause.
void NoteWriteFailure(FileObject* f, int error) {
  if (f->loggedError == error) return;
  f->loggedError = error;
  LogFailure("WriteFile", f->path.c_str(), error);
}

// Writes to a stream until everything is out, the write time-out has passed,
// or the abort flag is set; the two last end with fewer bytes, as a serial
// write at its time-out does on Windows.
Err WriteStream(FileObject* f, const unsigned char* data, std::uint32_t size,
                std::uint32_t* written, const Overlapped* ov) {
  const std::uint64_t budget = WriteBudgetMs(f, size);
  const bool unlimited = budget == 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(budget);
  std::uint32_t done = 0;
  Err err = kErrSuccess;
  bool pollSaidReady = false;
  int pauseMs = 0;
  TransferBegins();
  while (done < size && !Aborted(ov)) {
    ssize_t n = f->socket ? SendTcp(f, data + done, size - done)
                : f->pipe ? WriteQuietly(f->fd, data + done, size - done)
                          : ::write(f->fd, data + done, size - done);
    if (n > 0) {
      done += static_cast<std::uint32_t>(n);
      f->loggedError = 0;
      pollSaidReady = false;
      pauseMs = 0;
      TransferProgress();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      NoteWriteFailure(f, errno);
      if (done == 0) err = ErrnoToErr(errno);
      break;
    }
    int sliceMs = kAbortCheckMs;
    if (!unlimited) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      sliceMs = static_cast<int>(std::min<long long>(left, kAbortCheckMs));
    }
    // A driver without poll (the parallel port's) says ready at once and
    // still takes nothing: pause between attempts, a little longer each time.
    if (pollSaidReady) {
      pauseMs = std::min(pauseMs ? pauseMs * 2 : 1, kMaxPauseMs);
      ::usleep(static_cast<useconds_t>(std::min(pauseMs, sliceMs)) * 1000);
    }
    pollfd p{f->fd, POLLOUT, 0};
    pollSaidReady = ::poll(&p, 1, sliceMs) > 0;
  }
  if (done == size || Aborted(ov)) TransferEnds();
  f->cut = done < size;
  *written = done;
  return err;
}

// A regular file (the capture file, a port redirected to a file): opened for
// appending, so every write lands at its end.
Err WriteRegular(FileObject* f, const unsigned char* data, std::uint32_t size,
                 std::uint32_t* written) {
  std::uint32_t done = 0;
  while (done < size) {
    ssize_t n = ::write(f->fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) NoteWriteFailure(f, errno);
      break;
    }
    done += static_cast<std::uint32_t>(n);
  }
  *written = done;
  return done == size || done > 0 ? kErrSuccess : ErrnoToErr(errno);
}

Err OpenFailed(const std::string& path, int error) {
  LogFailure("OpenPort", path.c_str(), error);
  return ErrnoToErr(error);
}

// The open failed after `fd` was made: the system's error of the last call.
Err CloseAndFail(int fd, const std::string& path) {
  const int e = errno;
  ::close(fd);
  return OpenFailed(path, e);
}

Err OpenRefused(int fd, const std::string& path, const char* why, Err err) {
  LogMessage("OpenPort", path.c_str(), why);
  ::close(fd);
  return err;
}

// A target named by a scheme: a connection or job of its own (`open`,
// `probe`), or a USB printer, which `find` turns into the path of its device.
struct SchemeRow {
  const char* prefix;
  Err (*open)(const std::string& rest, FileObject* f, std::string* why);
  Err (*probe)(const std::string& rest, std::string* why);
  Err (*find)(const std::string& target, std::string* path, std::string* why);
};
constexpr SchemeRow kSchemes[] = {
    {"tcp://", OpenTcp, ProbeTcp, nullptr},       {"socket://", OpenTcp, ProbeTcp, nullptr},
    {"cups://", OpenCups, ProbeCups, nullptr},    {"cups:", OpenCups, ProbeCups, nullptr},
    {"usblp:", nullptr, nullptr, FindUsbPrinter}, {"usb://", nullptr, nullptr, FindUsbPrinter},
};

const SchemeRow* SchemeOf(const std::string& target) {
  for (const SchemeRow& row : kSchemes) {
    if (target.rfind(row.prefix, 0) == 0) return &row;
  }
  return nullptr;
}

// "name://..." with a name that is none of the above.
bool UnknownScheme(const std::string& target) {
  const auto colon = target.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  return std::all_of(target.begin(), target.begin() + static_cast<long>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

// Turns a USB printer's target into its device path; refuses an unknown
// scheme. Leaves any other target as it is.
Err ResolvePath(std::string* path, std::string* why) {
  if (const SchemeRow* row = SchemeOf(*path); row && row->find) {
    return row->find(std::string(*path), path, why);
  }
  if (UnknownScheme(*path)) {
    *why = "unknown kind of port target";
    return kErrFileNotFound;
  }
  return kErrSuccess;
}

Err OpenByScheme(const SchemeRow& row, const std::string& target, bool serial, Handle* out) {
  auto* f = new (std::nothrow) FileObject;
  if (!f) return kErrNotEnoughMemory;
  f->path = target;
  f->stream = true;
  f->keepsLine = serial;
  std::string why;
  if (Err err = row.open(target.substr(std::strlen(row.prefix)), f, &why); err != kErrSuccess) {
    LogMessage("OpenPort", target.c_str(), why.c_str());
    delete f;
    return err;
  }
  TransferEnds();
  EndRetrySeries();
  *out = ToHandle(f);
  return kErrSuccess;
}

}  // namespace

std::uint64_t WriteBudgetMs(const FileObject* f, std::uint32_t size) {
  const CommTimeouts& t = f->timeoutsSet ? f->timeouts : kDeviceTimeouts;
  return std::uint64_t{t.WriteTotalTimeoutMultiplier} * size + t.WriteTotalTimeoutConstant;
}

Err OpenPort(const char* name, Disposition disp, Handle* out) try {
  *out = kInvalidHandle;
  std::string path = DevicePath(name);
  const bool capture = disp == Disposition::kCreateAlways;
  const bool serial = std::strncmp(name, "COM", 3) == 0;
  if (!capture) {
    if (const SchemeRow* row = SchemeOf(path); row && row->open) {
      return OpenByScheme(*row, path, serial, out);
    }
    std::string why;
    if (Err err = ResolvePath(&path, &why); err != kErrSuccess) {
      LogMessage("OpenPort", path.c_str(), why.c_str());
      return err;
    }
  }
  // Not blocking, so that a pipe without a reader fails instead of waiting;
  // every regular file is written at its end.
  const int flags = (serial ? O_RDWR : O_WRONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_APPEND;
  int fd = capture ? OpenCapture(path.c_str(), flags) : ::open(path.c_str(), flags);
  if (fd < 0) return OpenFailed(path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return CloseAndFail(fd, path);
  if (S_ISDIR(st.st_mode)) return OpenRefused(fd, path, "is a directory", kErrAccessDenied);
  if (capture && !S_ISREG(st.st_mode)) {
    return OpenRefused(fd, path, "is not a regular file", kErrAccessDenied);
  }
  // For this process alone: a port that another program holds is busy, as
  // on Windows; the capture file is emptied only once it is ours.
  if (LockForSharing(fd, true) != kErrSuccess) {
    return OpenRefused(fd, path, "in use by another program", kErrSharingViolation);
  }
  const bool tty = ::isatty(fd) != 0;
  if (tty) {
    ::ioctl(fd, TIOCEXCL);
    if (!MakeRaw(fd)) return CloseAndFail(fd, path);
  }
  if (capture && ::ftruncate(fd, 0) != 0) return CloseAndFail(fd, path);
  auto* f = new (std::nothrow) FileObject;
  if (!f) {
    ::close(fd);
    return kErrNotEnoughMemory;
  }
  f->fd = fd;
  f->path = path;
  f->stream = !S_ISREG(st.st_mode);
  f->pipe = S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
  f->tty = tty;
  f->keepsLine = serial && !tty && !S_ISREG(st.st_mode);
  TransferEnds();
  EndRetrySeries();
  *out = ToHandle(f);
  return kErrSuccess;
} catch (...) {  // the path could not be made
  return kErrNotEnoughMemory;
}

Err ProbeTarget(const char* name, std::string* where, std::string* why) try {
  *where = DevicePath(name);
  std::string path = *where;
  if (const SchemeRow* row = SchemeOf(path); row && row->probe) {
    return row->probe(path.substr(std::strlen(row->prefix)), why);
  }
  if (Err err = ResolvePath(&path, why); err != kErrSuccess) return err;
  if (path != *where) *where += " (" + path + ")";
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    *why = std::strerror(e);
    return ErrnoToErr(e);
  }
  ::close(fd);
  return kErrSuccess;
} catch (...) {
  return kErrNotEnoughMemory;
}

Err WriteFile(Handle h, const void* data, std::uint32_t size, std::uint32_t* written,
              Overlapped* ov) {
  auto* f = FromHandle<FileObject>(h);
  if (!f) return kErrInvalidHandle;
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint32_t count = 0;
  Err err = f->job      ? f->job->Write(f, bytes, size, &count, ov)
            : f->stream ? WriteStream(f, bytes, size, &count, ov)
                        : WriteRegular(f, bytes, size, &count);
  *written = count;
  std::memcpy(ov->native, &count, sizeof count);
  if (IsValid(ov->hEvent)) SetEvent(ov->hEvent);
  return err;
}

Err GetOverlappedResult(Handle, Overlapped* ov, std::uint32_t* transferred, bool) {
  std::memcpy(transferred, ov->native, sizeof *transferred);
  return kErrSuccess;
}

Err GetFileSize(Handle h, std::uint64_t* size) {
  auto* f = FromHandle<FileObject>(h);
  if (!f) return kErrInvalidHandle;
  struct stat st {};
  if (::fstat(f->fd, &st) != 0) return ErrnoToErr(errno);
  *size = static_cast<std::uint64_t>(st.st_size);
  return kErrSuccess;
}

Err CloseHandle(Handle h) {
  if (!IsValid(h)) return kErrInvalidHandle;
  auto* o = reinterpret_cast<Object*>(h);
  if (auto* f = FromHandle<FileObject>(h)) {
    if (f->tty) ::ioctl(f->fd, TIOCNXCL);
    if (f->socket) DrainTcp(f);
    f->job.reset();
    if (f->stream) TransferEnds();
    if (f->fd >= 0) ::close(f->fd);
  }
  if (auto* t = FromHandle<ThreadObject>(h)) CloseThread(t);
  delete o;
  return kErrSuccess;
}

}  // namespace zvx::os::posix
