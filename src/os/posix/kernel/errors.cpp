// errno values as Win32 error numbers, for the core's result codes; the
// sharing rules of opens.
#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "os/posix/kernel/objects.h"

namespace zvx::os::posix {

namespace {

// The errno this thread converted last and what it became, so that the
// failure log can give the system's own words for an Err (ErrText).
thread_local int t_errno = 0;
thread_local Err t_err = kErrSuccess;

Err Convert(int e) {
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

}  // namespace

Err ErrnoToErr(int e) {
  t_errno = e;
  t_err = Convert(e);
  return t_err;
}

std::string ErrText(Err err) {
  if (err == t_err && t_errno != 0) {
    char buf[256];
    // The GNU strerror_r returns the message (which may not be in buf).
    return ::strerror_r(t_errno, buf, sizeof buf);
  }
  switch (err) {
    case kErrSharingViolation:
      return "in use by another program";
    case kErrFileExists:
      return "File exists";
    case kErrAccessDenied:
      return "Permission denied";
    case kErrFileNotFound:
      return "No such file or directory";
    case kErrNotEnoughMemory:
      return "Cannot allocate memory";
    case kErrDiskFull:
      return "No space left on device";
    case kErrFilenameTooLong:
      return "File name too long";
    default:
      return "system error " + std::to_string(err);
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
