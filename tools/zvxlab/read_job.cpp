/*
 * Reads a job into memory through one descriptor: open, check the kind of file, turn blocking back
 * on, then read until the end or one byte past the bound. The descriptor closes on every return
 * path.
 */
#include "read_job.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace zvx::tool {

namespace {

struct FdClose {
  explicit FdClose(int fd) : fd(fd) {}
  ~FdClose() { ::close(fd); }
  FdClose(const FdClose&) = delete;
  FdClose& operator=(const FdClose&) = delete;
  int fd;
};

}  // namespace

bool ReadJob(const std::string& path, std::size_t limit, std::vector<std::uint8_t>* bytes,
             std::string* error) {
  // Without O_NONBLOCK a named pipe with no writer would block the open.
  const FdClose in(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (in.fd < 0 || ::fstat(in.fd, &st) != 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
    *error = path + (S_ISDIR(st.st_mode) ? ": a directory" : ": not a regular file or a pipe");
    return false;
  }
  ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
  // At SIZE_MAX the extra byte would wrap the sum to 0.
  const std::size_t want = limit == SIZE_MAX ? limit : limit + 1;
  // The file's size is only a first guess; the loop finds the real end.
  bytes->resize(S_ISREG(st.st_mode) ? std::min<std::size_t>(want, st.st_size) : 0);
  std::size_t have = 0;
  for (;;) {
    // A full buffer must grow before the read, since a zero-length read returns 0 and would pass
    // for the end. With limit 100000 a pipe's buffer goes 0, 65536, 100001.
    if (have == bytes->size()) {
      if (have == want) break;
      bytes->resize(std::min(want, std::max<std::size_t>(65536, have * 2)));
    }
    const ssize_t n = ::read(in.fd, bytes->data() + have, bytes->size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = path + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  bytes->resize(have);
  return true;
}

}  // namespace zvx::tool
