// errno values as Win32 error numbers, for the core's result codes; the
// sharing rules of opens.
#include <sys/file.h>

#include <cerrno>

#include "os/posix/kernel/objects.h"

namespace zvx::os::posix {

// Turns errno values into the error numbers the core works with, and takes a file's advisory lock
// without waiting for it. Several errno values share one result, and a nonzero value with no case
// of its own becomes kErrGenFailure.
Err ErrnoToErr(int e) {
  switch (e) {
    case 0:
      return kErrSuccess;
    case ENOENT:
    case ENOTDIR:
      return kErrFileNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return kErrAccessDenied;
    case ENOMEM:
      return kErrNotEnoughMemory;
    case EBUSY:
      return kErrSharingViolation;
    case ENAMETOOLONG:
      return kErrFilenameTooLong;
    case EINVAL:
      return kErrInvalidParameter;
    case ENOSPC:
      return kErrDiskFull;
    case EPIPE:
    case ECONNRESET:
    case ECONNABORTED:
    case ENOTCONN:
      return kErrBrokenPipe;
    case ENOTTY:
    case ENODEV:
    case ENXIO:
      return kErrInvalidFunction;
    default:
      return kErrGenFailure;
  }
}

Err LockForSharing(int fd, bool exclusive) {
  while (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // A lock held elsewhere shows as EWOULDBLOCK, which has no case in ErrnoToErr and would come
    // out as kErrGenFailure, so it is told apart here.
    return errno == EWOULDBLOCK ? kErrSharingViolation : ErrnoToErr(errno);
  }
  return kErrSuccess;
}

}  // namespace zvx::os::posix
