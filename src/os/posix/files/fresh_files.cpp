#include "os/posix/files/fresh_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "os/posix/kernel/objects.h"

namespace zvx::os::posix {

namespace {

constexpr int kCreateFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
// A name taken over by others again and again: give up rather than spin.
constexpr int kAttempts = 16;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True while `path` still names the file open as `fd`.
bool StillNamed(const char* path, int fd) {
  struct stat named {
  }, open{};
  return ::lstat(path, &named) == 0 && ::fstat(fd, &open) == 0 && SameFile(named, open);
}

int Fail(int fd, int error) {
  if (fd >= 0) ::close(fd);
  errno = error;
  return -1;
}

// Takes the name from a regular file that nobody holds: its lock is taken
// first, so that of two callers only one removes it, and the name is checked
// to still lead to it. The file itself is opened read-only and never written
// (it may be a hard link to someone's data). EBUSY when it is held; EAGAIN
// when the name changed meanwhile.
int RemoveUnheld(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? 0 : -1;
  if (LockForSharing(fd, true) != kErrSuccess) return Fail(fd, EBUSY);
  if (!StillNamed(path, fd)) return Fail(fd, EAGAIN);
  const int removed = ::unlink(path);
  const int error = errno;
  ::close(fd);
  errno = error;
  return removed;
}

// Removes the name if it still leads to `seen` (no lock can be taken on a
// link or a pipe); EAGAIN when it has changed.
int RemoveIfStill(const char* path, const struct stat& seen) {
  struct stat now {};
  if (::lstat(path, &now) != 0) return errno == ENOENT ? 0 : -1;
  if (!SameFile(now, seen)) {
    errno = EAGAIN;
    return -1;
  }
  return ::unlink(path);
}

}  // namespace

int CreateNew(const char* path) {
  const int fd = ::open(path, kCreateFlags, 0666);
  if (fd < 0) return -1;
  if (LockForSharing(fd, true) != kErrSuccess) return Fail(fd, EBUSY);
  return fd;
}

int CreateAlone(const char* path) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const int fd = ::open(path, kCreateFlags, 0666);
    if (fd >= 0) {
      // Between the create and the lock another caller may have taken it.
      if (LockForSharing(fd, true) != kErrSuccess) return Fail(fd, EBUSY);
      if (StillNamed(path, fd)) return fd;
      ::close(fd);
      continue;
    }
    if (errno != EEXIST) return -1;
    struct stat st {};
    if (::lstat(path, &st) != 0) continue;  // gone meanwhile: create again
    if (S_ISDIR(st.st_mode)) return Fail(-1, EISDIR);
    // A regular file may be in use by another caller; anything else (a
    // symbolic link, a pipe, a socket) is never one of ours and just goes,
    // unless the name has changed meanwhile.
    const int removed = S_ISREG(st.st_mode) ? RemoveUnheld(path) : RemoveIfStill(path, st);
    if (removed != 0 && errno != EAGAIN && errno != ENOENT) return -1;
  }
  return Fail(-1, EBUSY);
}

}  // namespace zvx::os::posix
