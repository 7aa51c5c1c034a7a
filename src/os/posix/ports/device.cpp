// Targets reached by a path: a device (a terminal among them), a pipe, a
// regular file, and the capture file. Each is opened for this process alone;
// a terminal carries the bytes unchanged, a regular file takes them at its end.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <new>
#include <string>

#include "os/posix/kernel/objects.h"
#include "os/posix/ports/kinds.h"
#include "os/posix/ports/stream.h"

namespace zvx::os::posix {

namespace {

// A regular file (the capture file, a port redirected to a file): opened
// for appending, so every write lands at its end, at once. A file that takes
// nothing (a full file system, the size limit) runs the stall clock until it
// takes bytes again, so that the stall limit ends the send as on a device.
class FileTarget final : public Target {
 public:
  FileTarget(const Driver& driver, int fd, std::string name)
      : Target(driver), out_(fd, std::move(name)) {}
  TargetType Type() const override { return TargetType::kFile; }
  int Descriptor() const override { return out_.Fd(); }

  Err Write(const unsigned char* data, std::uint32_t size, std::uint64_t,
            std::uint32_t* written) override {
    std::uint32_t done = 0;
    int error = EIO;  // a write that took nothing and said nothing
    while (done < size) {
      const ssize_t n = ::write(out_.Fd(), data + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n < 0) out_.NoteFailure(error = errno);
        break;
      }
      done += static_cast<std::uint32_t>(n);
      out_.NoteSuccess();
    }
    Watch(done, size);
    *written = done;
    return done == size || done > 0 ? kErrSuccess : ErrnoToErr(error);
  }

  void Finish() override {
    if (stalled_) driver_.sink->Ends();
  }

 private:
  // The clock runs from a write that fell short until one that put out
  // everything; a write that took everything at once, the usual case, touches
  // no clock.
  void Watch(std::uint32_t done, std::uint32_t size) {
    if (done < size) {
      driver_.sink->Begins();
      if (done > 0) driver_.sink->Progress();
      stalled_ = true;
    } else if (stalled_) {
      driver_.sink->Ends();
      stalled_ = false;
    }
  }

  Outlet out_;
  bool stalled_ = false;
};

// A device, or a terminal held with TIOCEXCL until it closes.
class DeviceTarget final : public StreamTarget {
 public:
  DeviceTarget(const Driver& driver, int fd, std::string name, bool terminal)
      : StreamTarget(driver, fd, std::move(name)), terminal_(terminal) {}
  TargetType Type() const override {
    return terminal_ ? TargetType::kTerminal : TargetType::kOther;
  }
  void Finish() override {
    if (terminal_) ::ioctl(Out().Fd(), TIOCNXCL);
    StreamTarget::Finish();
  }

 private:
  ssize_t Send(const unsigned char* data, std::size_t size) override {
    return ::write(Out().Fd(), data, size);
  }

  const bool terminal_;
};

constexpr const char* kNotOurs = "belongs to another user and cannot be replaced";

// Opens the capture file for this user's labels alone: neither a symbolic
// link planted under its name is followed nor a file another user made there
// written (they would read the labels); either is removed and a new file made
// in its place. Where the folder keeps another user's file (sticky, or not
// ours to write), the open is refused with *refused saying why.
int OpenCapture(const char* path, int flags, const char** refused) {
  int fd = ::open(path, flags | O_CREAT | O_NOFOLLOW, 0666);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_uid == ::geteuid()) return fd;
    ::close(fd);
    if (::unlink(path) != 0) {
      *refused = kNotOurs;
      return -1;
    }
  } else if (errno != ELOOP || ::unlink(path) != 0) {
    return -1;
  }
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

Err OpenFailed(const std::string& path, int error, Opened* out) {
  out->where = path;
  out->why = SystemMessage(error);
  return ErrnoToErr(error);
}

// The open failed after `fd` was made: the system's error of the last call.
Err CloseAndFail(int fd, const std::string& path, Opened* out) {
  const int e = errno;
  ::close(fd);
  return OpenFailed(path, e, out);
}

// `fd` (-1: none) is closed.
Err OpenRefused(int fd, const std::string& path, const char* why, Err err, Opened* out) {
  if (fd >= 0) ::close(fd);
  out->where = path;
  out->why = why;
  return err;
}

// "name://..." with a name that no scheme of schemes.cpp has.
bool UnknownScheme(const std::string& target) {
  const auto colon = target.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  return std::all_of(target.begin(), target.begin() + static_cast<long>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

constexpr const char* kUnknownScheme = "unknown kind of port target";

}  // namespace

Err OpenPath(const std::string& path, const Opening& how, const Driver& driver, Opened* out) {
  // Not blocking, so that a pipe without a reader fails instead of waiting;
  // every regular file is written at its end.
  const int flags = (how.serial ? O_RDWR : O_WRONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_APPEND;
  const char* refused = nullptr;
  const int fd =
      how.capture ? OpenCapture(path.c_str(), flags, &refused) : ::open(path.c_str(), flags);
  if (refused) return OpenRefused(-1, path, refused, kErrAccessDenied, out);
  if (fd < 0) return OpenFailed(path, errno, out);
  struct stat st {};
  if (::fstat(fd, &st) != 0) return CloseAndFail(fd, path, out);
  if (S_ISDIR(st.st_mode)) return OpenRefused(fd, path, "is a directory", kErrAccessDenied, out);
  if (how.capture && !S_ISREG(st.st_mode)) {
    return OpenRefused(fd, path, "is not a regular file", kErrAccessDenied, out);
  }
  // For this process alone: a port that another program holds is busy, as
  // on Windows; the capture file is emptied only once it is ours.
  if (LockForSharing(fd, true) != kErrSuccess) {
    return OpenRefused(fd, path, "in use by another program", kErrSharingViolation, out);
  }
  const bool terminal = ::isatty(fd) != 0;
  if (terminal) {
    ::ioctl(fd, TIOCEXCL);
    if (!MakeRaw(fd)) return CloseAndFail(fd, path, out);
  }
  if (how.capture && ::ftruncate(fd, 0) != 0) return CloseAndFail(fd, path, out);
  if (S_ISREG(st.st_mode)) {
    out->target.reset(new (std::nothrow) FileTarget(driver, fd, path));
  } else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    out->target = MakePipe(driver, fd, path);
  } else {
    out->target.reset(new (std::nothrow) DeviceTarget(driver, fd, path, terminal));
  }
  if (!out->target) {
    ::close(fd);
    return kErrNotEnoughMemory;
  }
  return kErrSuccess;
}

Err ProbePath(const std::string& path, std::string* why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int e = errno;
    *why = SystemMessage(e);
    return ErrnoToErr(e);
  }
  ::close(fd);
  return kErrSuccess;
}

Err OpenOther(const Named& t, const Opening& how, const Driver& driver, Opened* out) {
  if (UnknownScheme(t.target)) {
    out->why = kUnknownScheme;
    return kErrFileNotFound;
  }
  return OpenPath(t.target, how, driver, out);
}

Err ProbeOther(const Named& t, std::string*, std::string* why) {
  if (UnknownScheme(t.target)) {
    *why = kUnknownScheme;
    return kErrFileNotFound;
  }
  return ProbePath(t.target, why);
}

}  // namespace zvx::os::posix
