// A raw TCP connection to a printer (port 9100 by default), written as a
// stream: the write time-out, Cancel and the stall limit hold as on a device;
// a reset or closed peer ends the write at once (kErrBrokenPipe).
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "os/posix/kernel/objects.h"
#include "os/posix/ports/kinds.h"
#include "os/posix/ports/stream.h"
#include "os/tcp_address.h"

namespace zvx::os::posix {

namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(5);
// The send path's block: what a file, a download or a long Pulse is cut into.
constexpr std::size_t kStreamBlock = 10240;
// The longest a close waits for the printer to take the bytes still queued.
constexpr auto kDrainTimeout = std::chrono::seconds(5);

// Connects a non-blocking socket to `a` by `deadline`; the errno on failure.
int ConnectOne(const addrinfo* a, Clock::time_point deadline, int* out) {
  int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
  if (fd < 0) return errno;
  int error = 0;
  if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
    error = errno;
    while (error == EINPROGRESS || error == EINTR) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        error = ETIMEDOUT;
        break;
      }
      pollfd p{fd, POLLOUT, 0};
      const int ready = ::poll(&p, 1, static_cast<int>(left));
      if (ready < 0) {
        error = errno;
        continue;
      }
      if (ready == 0) continue;
      socklen_t size = sizeof error;
      if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
    }
  }
  if (error != 0) {
    ::close(fd);
    return error;
  }
  *out = fd;
  return 0;
}

// A connected non-blocking socket, or why there is none.
Err ConnectTcp(const std::string& address, int* out, std::string* why) {
  std::string host;
  std::string port;
  if (const char* bad = SplitTcpAddress(address, &host, &port)) {
    *why = bad;
    return kErrFileNotFound;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int e = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); e != 0) {
    *why = e == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(e);
    return kErrFileNotFound;
  }
  const auto deadline = Clock::now() + kConnectTimeout;
  int error = ETIMEDOUT;
  int fd = -1;
  for (const addrinfo* a = found; a && fd < 0; a = a->ai_next) error = ConnectOne(a, deadline, &fd);
  ::freeaddrinfo(found);
  if (fd < 0) {
    *why = std::strerror(error);
    return ErrnoToErr(error);
  }
  *out = fd;
  return kErrSuccess;
}

// A connection to a printer: each send without SIGPIPE; at the close the
// bytes still queued go out first.
class TcpTarget final : public StreamTarget {
 public:
  using StreamTarget::StreamTarget;

  void Finish() override {
    // Cancelled (during a write or after the last one) or failed: nothing is
    // waited for.
    if (!Cut() && !driver_.Aborted()) Drain();
    StreamTarget::Finish();
  }

 private:
  ssize_t Send(const unsigned char* data, std::size_t size) override {
    // A whole block of the send path is a file or a download under way: more
    // follows at once, so the system may fill its segments; the short last
    // block (or a command) pushes it all out. A stream that ends on a block
    // boundary goes out after the system's 200 ms.
    const int more = size == kStreamBlock ? MSG_MORE : 0;
    return ::send(Out().Fd(), data, size, MSG_NOSIGNAL | more);
  }

  // Lets the bytes still queued for the peer go out (a while at most), so
  // that a reply the printer sent never turns the close into a reset that
  // drops them.
  void Drain() const {
    const auto deadline = Clock::now() + kDrainTimeout;
    char sink[4096];
    for (useconds_t pause = 100;; pause = std::min<useconds_t>(pause * 2, 20000)) {
      // Unread replies make the close a reset: read them away.
      while (::read(Out().Fd(), sink, sizeof sink) > 0) {
      }
      int queued = 0;
      if (::ioctl(Out().Fd(), SIOCOUTQ, &queued) != 0 || queued == 0 || Clock::now() >= deadline) {
        return;
      }
      ::usleep(pause);
    }
  }
};

}  // namespace

Err OpenTcp(const Named& t, const Opening&, const Driver& driver, Opened* out) {
  int fd = -1;
  if (Err err = ConnectTcp(t.rest, &fd, &out->why); err != kErrSuccess) return err;
  // Each write is a whole command or block: out at once, not held back until
  // the printer acknowledges the one before (a printer that delays its
  // acknowledgements would hold every command of a label).
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  out->target.reset(new (std::nothrow) TcpTarget(driver, fd, t.target));
  if (!out->target) {
    ::close(fd);
    return kErrNotEnoughMemory;
  }
  return kErrSuccess;
}

Err ProbeTcp(const Named& t, std::string*, std::string* why) {
  int fd = -1;
  const Err err = ConnectTcp(t.rest, &fd, why);
  if (err == kErrSuccess) ::close(fd);
  return err;
}

}  // namespace zvx::os::posix
