// Ordinary files: job files, the temporary files and the files sent.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "os/posix/objects.h"
#include "os/posix/posix_api.h"

namespace zvx::os::posix {

namespace {

// The handle of an open file; the file is closed when there is no memory for it.
Handle Wrap(int fd) {
  auto* f = new (std::nothrow) FileObject;
  if (!f) {
    ::close(fd);
    return kInvalidHandle;
  }
  f->fd = fd;
  return ToHandle(f);
}

// Opens or creates `path` for reading and writing without following a symbolic link
// planted under that name: the link is removed and a new file made in its place.
int CreateNoFollow(const char* path) {
  int fd = ::open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0 || errno != ELOOP) return fd;
  if (::unlink(path) != 0) return -1;
  return ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// Copies `from` to a new file beside `to`, flushed, then renames it over `to`.
Err CopyOver(const char* from, const char* to) {
  const std::string temp = std::string(to) + ".zvxtmp";
  int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return ErrnoToErr(errno);
  int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    Err e = ErrnoToErr(errno);
    ::close(in);
    return e;
  }
  char buf[65536];
  Err err = kErrSuccess;
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = ErrnoToErr(errno);
      break;
    }
    if (n == 0) break;
    for (ssize_t off = 0; off < n;) {
      ssize_t w = ::write(out, buf + off, static_cast<size_t>(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        err = ErrnoToErr(w < 0 ? errno : ENOSPC);  // a write that takes nothing is a failure too
        break;
      }
      off += w;
    }
    if (err != kErrSuccess) break;
  }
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

Err OpenFile(const char* path, FileMode mode, Handle* out) {
  *out = kInvalidHandle;
  int fd = -1;
  bool exclusive = false;
  bool truncate = false;
  switch (mode) {
    case FileMode::kReadShareAll:
      fd = ::open(path, O_RDONLY | O_CLOEXEC);
      break;
    case FileMode::kReadExclusive:
      fd = ::open(path, O_RDONLY | O_CLOEXEC);
      exclusive = true;
      break;
    case FileMode::kCreateWrite:
      fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
      exclusive = truncate = true;
      break;
    case FileMode::kCreateReadWrite:
      fd = CreateNoFollow(path);
      truncate = true;
      break;
  }
  if (fd < 0) return ErrnoToErr(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kErrAccessDenied;
  }
  // Truncated only once the file is ours to share as asked.
  Err err = LockForSharing(fd, exclusive);
  if (err == kErrSuccess && truncate && ::ftruncate(fd, 0) != 0) err = ErrnoToErr(errno);
  if (err != kErrSuccess) {
    ::close(fd);
    return err;
  }
  *out = Wrap(fd);
  return IsValid(*out) ? kErrSuccess : kErrNotEnoughMemory;
}

Err ReadFile(Handle h, void* buf, std::uint32_t size, std::uint32_t* read) {
  *read = 0;
  auto* f = FromHandle<FileObject>(h);
  if (!f) return 6;
  auto* p = static_cast<unsigned char*>(buf);
  while (*read < size) {
    ssize_t n = ::read(f->fd, p + *read, size - *read);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ErrnoToErr(errno);
    if (n == 0) break;
    *read += static_cast<std::uint32_t>(n);
  }
  return kErrSuccess;
}

Err WriteFileSync(Handle h, const void* buf, std::uint32_t size, std::uint32_t* written) {
  *written = 0;
  auto* f = FromHandle<FileObject>(h);
  if (!f) return 6;
  const auto* p = static_cast<const unsigned char*>(buf);
  while (*written < size) {
    ssize_t n = ::write(f->fd, p + *written, size - *written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return ErrnoToErr(n < 0 ? errno : ENOSPC);
    *written += static_cast<std::uint32_t>(n);
  }
  return kErrSuccess;
}

Err FlushFile(Handle h) {
  auto* f = FromHandle<FileObject>(h);
  if (!f) return 6;
  return ::fsync(f->fd) == 0 ? kErrSuccess : ErrnoToErr(errno);
}

Err DeleteFile(const char* path) { return ::unlink(path) == 0 ? kErrSuccess : ErrnoToErr(errno); }

Err ReplaceFile(const char* from, const char* to) {
  if (::rename(from, to) == 0) return kErrSuccess;
  if (errno != EXDEV) return ErrnoToErr(errno);
  return CopyOver(from, to);
}

std::uint32_t GetCurrentDirectory(char* buf, std::uint32_t size) {
  char path[4096];
  if (!::getcwd(path, sizeof path)) return 0;
  const auto length = static_cast<std::uint32_t>(std::strlen(path));
  if (length + 1 > size) return length + 1;
  std::memcpy(buf, path, length + 1);
  return length;
}

}  // namespace zvx::os::posix
