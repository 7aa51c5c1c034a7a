// ReplaceFile: a rewritten file takes the place of the old one in one step,
// keeping the old one's permissions and owner, and never writing through a
// link: a link under the name is replaced, the file it named left alone.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "os/posix/kernel/objects.h"
#include "os/posix/posix_api.h"

namespace zvx::os::posix {

namespace {

constexpr mode_t kModeBits = 07777;

// A file nobody may write (mode without any write bit), or that this process
// may not: replacing it would turn it writable, or override its owner's will.
bool ReadOnly(const char* path, const struct stat& st) {
  return (st.st_mode & 0222) == 0 || ::access(path, W_OK) != 0;
}

// Gives the open file `fd` the owner (where the process may) and the
// permission bits of `like`. The owner goes first: a change of owner clears
// the set-id bits, which the mode then restores.
Err TakeOwnerAndMode(int fd, const struct stat& like) {
  if (::fchown(fd, like.st_uid, like.st_gid) != 0 && errno != EPERM) return ErrnoToErr(errno);
  return ::fchmod(fd, like.st_mode & kModeBits) == 0 ? kErrSuccess : ErrnoToErr(errno);
}

Err CopyAll(int in, int out) {
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoToErr(errno);
    if (n == 0) return kErrSuccess;
    for (ssize_t off = 0; off < n;) {
      ssize_t w = ::write(out, buf + off, static_cast<size_t>(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return ErrnoToErr(w < 0 ? errno : ENOSPC);  // a write that takes nothing fails
      off += w;
    }
  }
}

// Copies `from` to a new file of a name of its own beside `to` (created
// exclusively, so nothing standing there is lost or followed), flushed, then
// renamed over `to`.
Err CopyOver(const char* from, const char* to, const struct stat& like) {
  std::string temp = std::string(to) + ".zvxXXXXXX";
  const int in = ::open(from, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (in < 0) return ErrnoToErr(errno);
  const int out = ::mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) {
    const Err e = ErrnoToErr(errno);
    ::close(in);
    return e;
  }
  Err err = TakeOwnerAndMode(out, like);
  if (err == kErrSuccess) err = CopyAll(in, out);
  if (err == kErrSuccess && ::fsync(out) != 0) err = ErrnoToErr(errno);
  ::close(in);
  if (::close(out) != 0 && err == kErrSuccess) err = ErrnoToErr(errno);
  if (err == kErrSuccess && ::rename(temp.c_str(), to) != 0) err = ErrnoToErr(errno);
  if (err != kErrSuccess) {
    ::unlink(temp.c_str());
    return err;
  }
  ::unlink(from);
  return kErrSuccess;
}

}  // namespace

Err ReplaceFile(const char* from, const char* to) {
  // A symbolic link is replaced by the new file like any name; the file it
  // named stays as it is. The new file takes the permissions (and owner) of
  // the job as it was read, the link's target.
  struct stat st {};
  if (::stat(to, &st) != 0) return ErrnoToErr(errno);
  if (!S_ISREG(st.st_mode) || ReadOnly(to, st)) return kErrAccessDenied;
  const int fd = ::open(from, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return ErrnoToErr(errno);
  Err err = TakeOwnerAndMode(fd, st);
  ::close(fd);
  if (err != kErrSuccess) return err;
  if (::rename(from, to) == 0) return kErrSuccess;
  if (errno != EXDEV) return ErrnoToErr(errno);
  return CopyOver(from, to, st);
}

}  // namespace zvx::os::posix
