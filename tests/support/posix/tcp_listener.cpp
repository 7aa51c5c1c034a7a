/*
 * Listens on a loopback port and treats each connection as its mode says: read it, read slowly,
 * stop reading, greet, or end early. One thread accepts and starts a serving thread per
 * connection; these share counters and received bytes under mutex_ and signal changes through cv_,
 * on which Received waits.
 */
#include "support/posix/tcp_listener.h"

#if !defined(_WIN32)

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace zvx::test {

TcpListener::TcpListener(Mode mode, std::size_t endAfter) : mode_(mode), endAfter_(endAfter) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (mode_ == Mode::kStopReading || mode_ == Mode::kSlow) {
    // Small buffers, so that the sender is held up after little data.
    const int size = 4096;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  // The port stays 0, so the system picks a free one, which getsockname then reports.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::listen(listenFd_, 8) == 0 &&
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len) == 0) {
    port_ = ntohs(a.sin_port);
  }
  thread_ = std::thread([this] { Run(); });
}

TcpListener::~TcpListener() {
  stop_ = true;
  // Run joins the serving threads before it returns, so held_ can be read below without the lock.
  thread_.join();
  Close();
  for (int fd : held_) ::close(fd);
}

void TcpListener::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Shutdown makes accept4 fail with EINVAL, which ends Run. Run itself closes the descriptor, so
  // its number cannot be reused while it is being polled.
  if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
}

void TcpListener::Run() {
  std::vector<std::thread> servers;
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 50 ms limit bounds how long a set stop_ goes unnoticed.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINVAL) break;  // closed
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++accepted_;
    }
    cv_.notify_all();
    servers.emplace_back([this, fd] { Serve(fd); });
  }
  for (std::thread& t : servers) t.join();
  std::lock_guard<std::mutex> lock(mutex_);
  ::close(listenFd_);
  listenFd_ = -1;
}

void TcpListener::Serve(int fd) {
  std::string got;
  if (mode_ == Mode::kStopReading) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Kept open until the destructor, so the sender faces a live connection that nobody reads.
    held_.push_back(fd);
    ++ended_;  // nothing more will arrive
    cv_.notify_all();
    return;
  }
  if (mode_ == Mode::kReply) (void)!::write(fd, "PRINTER READY\r\n", 15);
  char buf[65536];
  while (!stop_) {
    std::size_t want = sizeof buf;
    // Never reads past endAfter_: with a limit of 10 and 4 bytes read, at most 6 are asked for,
    // and at 10 the loop ends.
    if (mode_ == Mode::kReset || mode_ == Mode::kClose)
      want = std::min(want, endAfter_ - got.size());
    if (want == 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    if (mode_ == Mode::kSlow) {
      want = std::min<std::size_t>(want, 16384);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const ssize_t n = ::read(fd, buf, want);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  if (mode_ == Mode::kReset) {
    const linger hard{1, 0};  // close with a reset, not an orderly end
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  }
  ::close(fd);
  std::lock_guard<std::mutex> lock(mutex_);
  // Added in one piece when the connection ends, so bytes of parallel connections do not mix.
  received_ += got;
  ++ended_;
  cv_.notify_all();
}

std::string TcpListener::Received(int connections) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Waits until enough connections came and all accepted ones ended; after 20 seconds it returns
  // whatever is there.
  cv_.wait_for(lock, std::chrono::seconds(20),
               [&] { return accepted_ >= connections && ended_ >= accepted_; });
  return received_;
}

int TcpListener::Connections() {
  std::lock_guard<std::mutex> lock(mutex_);
  return accepted_;
}

}  // namespace zvx::test

#endif
