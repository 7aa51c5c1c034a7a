// The failure log of ZVXLAB_LOG: one line per failed OS call, so that a user
// can tell a missing device from a denied or a busy one.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os/call_note.h"
#include "os/posix/kernel/objects.h"

namespace zvx::os::posix {

void LogMessage(const char* what, const char* path, const char* message) {
  ThisCall().NoteFailure(path, message);
  LogLine(what, path, message);
}

void LogLine(const char* what, const char* path, const char* message) {
  const char* target = std::getenv("ZVXLAB_LOG");
  if (!target || !*target) return;
  char line[1024];
  const int n = path && *path
                    ? std::snprintf(line, sizeof line, "%s: %s: %s\n", what, path, message)
                    : std::snprintf(line, sizeof line, "%s: %s\n", what, message);
  if (n <= 0) return;
  const auto size =
      static_cast<std::size_t>(n) < sizeof line ? static_cast<std::size_t>(n) : sizeof line - 1;
  const int saved = errno;
  // One write per line, so that lines of several threads never mix.
  if (std::strcmp(target, "stderr") == 0) {
    (void)!::write(STDERR_FILENO, line, size);
  } else {
    int fd = ::open(target, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) {
      (void)!::write(fd, line, size);
      ::close(fd);
    }
  }
  errno = saved;
}

void LogFailure(const char* what, const char* path, int error) {
  char buf[256];
  // The GNU strerror_r returns the message (which may not be in buf).
  const char* message = ::strerror_r(error, buf, sizeof buf);
  LogMessage(what, path, message);
}

void ReportFailure(const char* what, const char* path, Err err) try {
  LogMessage(what, path, ErrText(err).c_str());
} catch (...) {  // no memory for the message: the failure's code says enough
}

}  // namespace zvx::os::posix
