// A pipe (a FIFO a port is redirected to) or a socket reached by a path: a
// stream whose reader may go away, which ends the write at once
// (kErrBrokenPipe), never SIGPIPE.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "os/posix/ports/kinds.h"
#include "os/posix/ports/stream.h"

namespace zvx::os::posix {

namespace {

class PipeTarget final : public StreamTarget {
 public:
  using StreamTarget::StreamTarget;

 private:
  // write() with SIGPIPE blocked for the call; the signal that a gone reader
  // raised is taken away again, unless one was pending before.
  ssize_t Send(const unsigned char* data, std::size_t size) override {
    sigset_t pipe;
    sigset_t old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    const ssize_t n = ::write(Out().Fd(), data, size);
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
};

}  // namespace

std::unique_ptr<Target> MakePipe(const Driver& driver, int fd, const std::string& name) {
  return std::unique_ptr<Target>(new (std::nothrow) PipeTarget(driver, fd, name));
}

}  // namespace zvx::os::posix
