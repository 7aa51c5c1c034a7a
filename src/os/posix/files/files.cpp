// Ordinary files: job files, the temporary files and the files sent.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "os/posix/files/fresh_files.h"
#include "os/posix/kernel/objects.h"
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

// Opens a regular file for reading. The open does not wait (a named pipe
// without a writer would block it for ever); anything but a regular file is
// refused.
int OpenRegular(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

}  // namespace

Err OpenFile(const char* path, FileMode mode, Handle* out) {
  *out = kInvalidHandle;
  int fd = -1;
  bool exclusive = false;
  bool truncate = false;
  switch (mode) {
    case FileMode::kReadShareAll:
    case FileMode::kReadExclusive:
    case FileMode::kReadStream:
      fd = OpenRegular(path);
      exclusive = mode != FileMode::kReadShareAll;
      break;
    case FileMode::kCreateWrite:
      fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
      exclusive = truncate = true;
      break;
    case FileMode::kCreateReadWrite:
      fd = CreateAlone(path);
      break;
    case FileMode::kCreateNew:
      fd = CreateNew(path);
      if (fd < 0 && errno == EEXIST) return kErrFileExists;
      break;
  }
  if (fd < 0) return ErrnoToErr(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kErrAccessDenied;
  }
  // Locked by the opens above, or here; truncated only once the file is ours
  // to share as asked.
  Err err = mode == FileMode::kCreateReadWrite || mode == FileMode::kCreateNew
                ? kErrSuccess
                : LockForSharing(fd, exclusive);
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

Err SetFilePointer(Handle h, std::uint64_t offset) {
  auto* f = FromHandle<FileObject>(h);
  if (!f) return 6;
  return ::lseek(f->fd, static_cast<off_t>(offset), SEEK_SET) >= 0 ? kErrSuccess
                                                                   : ErrnoToErr(errno);
}

// The kernel copies between the two files (sharing their blocks where the
// file system can). A kernel or file system without the call says so before
// any byte has moved; the caller then copies through a buffer.
Err CopyFileRest(Handle from, Handle to, std::uint64_t* copied) {
  constexpr std::size_t kChunk = std::size_t{1} << 30;
  *copied = 0;
  auto* in = FromHandle<FileObject>(from);
  auto* out = FromHandle<FileObject>(to);
  if (!in || !out) return 6;
  for (;;) {
    const ssize_t n = ::copy_file_range(in->fd, nullptr, out->fd, nullptr, kChunk, 0);
    if (n == 0) return kErrSuccess;
    if (n > 0) {
      *copied += static_cast<std::uint64_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    const bool unsupported = errno == ENOSYS || errno == EXDEV || errno == EINVAL ||
                             errno == EOPNOTSUPP || errno == EBADF;
    return *copied == 0 && unsupported ? kErrInvalidFunction : ErrnoToErr(errno);
  }
}

Err DeleteFile(const char* path) { return ::unlink(path) == 0 ? kErrSuccess : ErrnoToErr(errno); }

std::uint32_t GetCurrentDirectory(char* buf, std::uint32_t size) {
  char path[4096];
  if (!::getcwd(path, sizeof path)) return 0;
  const auto length = static_cast<std::uint32_t>(std::strlen(path));
  if (length + 1 > size) return length + 1;
  std::memcpy(buf, path, length + 1);
  return length;
}

}  // namespace zvx::os::posix
