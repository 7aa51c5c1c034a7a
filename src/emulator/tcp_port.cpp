// A printer on a TCP port, as a network printer's raw port is: it serves
// one connection at a time, in the order they arrive; the others wait,
// accepted (up to kMostWaiting) or in the system's backlog, and one that
// sends nothing never holds the printer. Its state lasts across them.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#include "emulator/port.h"

namespace zvx::emulator {

namespace {

constexpr std::size_t kMostWaiting = 256;  // accepted connections not yet served
constexpr long long kChunk = 65536;        // read at a time
constexpr int kSmallWindow = 16384;        // a throttled printer's receive buffer

std::string Name(const sockaddr_storage& a) {
  char host[INET6_ADDRSTRLEN] = "?";
  int port = 0;
  if (a.ss_family == AF_INET6) {
    const auto* in = reinterpret_cast<const sockaddr_in6*>(&a);
    ::inet_ntop(AF_INET6, &in->sin6_addr, host, sizeof host);
    return "[" + std::string(host) + "]:" + std::to_string(ntohs(in->sin6_port));
  }
  const auto* in = reinterpret_cast<const sockaddr_in*>(&a);
  ::inet_ntop(AF_INET, &in->sin_addr, host, sizeof host);
  port = ntohs(in->sin_port);
  return std::string(host) + ":" + std::to_string(port);
}

struct Waiting {
  int fd;
  std::string peer;
};

struct Current {
  int fd;
  Intake intake;
};

class TcpPort final : public Port {
 public:
  TcpPort(int fd, std::string address, const Faults& faults)
      : fd_(fd), address_(std::move(address)), faults_(faults) {}
  ~TcpPort() override { ::close(fd_); }

  PrinterStatus Status() const override {
    PrinterStatus s;
    s.kind = "tcp";
    s.address = address_;
    s.faults = Describe(faults_);
    if (faults_.refuse > 0) s.faultState = "refusing connections";
    return s;
  }

  void Run(Printer& printer, Emulator& model) override;

 private:
  void Loop(Printer& printer, Emulator& model, std::deque<Waiting>& waiting,
            std::optional<Current>& current);
  void Accept(std::deque<Waiting>* waiting) const;
  bool Serve(Printer& printer, Emulator& model, Current& c, short revents, long long allowed);
  void End(Printer& printer, Current& c, Intake::Ending ending);

  const int fd_;
  const std::string address_;
  const Faults faults_;
  std::vector<std::uint8_t> buffer_;  // what a read takes
};

void TcpPort::Accept(std::deque<Waiting>* waiting) const {
  while (waiting->size() < kMostWaiting) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    const int fd =
        ::accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;  // none left (or out of descriptors: the rest wait in the backlog)
    waiting->push_back({fd, Name(peer)});
  }
}

void TcpPort::End(Printer& printer, Current& c, Intake::Ending ending) {
  if (ending == Intake::Ending::kReset) {
    const linger hard{1, 0};  // close with a reset, not the orderly end
    ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  } else {
    ::shutdown(c.fd, SHUT_RDWR);
  }
  ::close(c.fd);
  printer.Close(ending == Intake::Ending::kReset ? "reset by the printer (reset-after)"
                                                 : "closed by the printer (close-after)");
}

// Reads what the connection may take now; false once it has ended.
bool TcpPort::Serve(Printer& printer, Emulator& model, Current& c, short revents,
                    long long allowed) {
  std::string how;
  if (allowed > 0 && (revents & (POLLIN | POLLERR | POLLHUP))) {
    buffer_.resize(static_cast<std::size_t>(allowed));
    const ssize_t n = ::recv(c.fd, buffer_.data(), buffer_.size(), 0);
    if (n > 0) {
      printer.Feed({buffer_.data(), static_cast<std::size_t>(n)});
      const bool wasStalled = c.intake.Stalled();
      const Intake::Ending ending = c.intake.Took(n, Clock::now());
      if (ending != Intake::Ending::kNone) {
        End(printer, c, ending);
        return false;
      }
      if (!wasStalled && c.intake.Stalled()) TellStall(printer, model, c.intake, false);
      return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    how = n == 0 ? "closed by the peer" : std::string("ended: ") + std::strerror(errno);
  } else if (revents & (POLLERR | POLLHUP | POLLRDHUP)) {
    // A stalled printer whose caller gave up: what it did not read is dropped.
    how = c.intake.Stalled() ? "closed by the peer while stalled" : "reset by the peer";
  } else {
    return true;
  }
  ::close(c.fd);
  if (c.intake.Stalled())
    model.Update(printer.Number(), [](PrinterStatus& s) { s.faultState.clear(); });
  printer.Close(how);
  return false;
}

void TcpPort::Run(Printer& printer, Emulator& model) {
  std::deque<Waiting> waiting;
  std::optional<Current> current;
  try {
    Loop(printer, model, waiting, current);
  } catch (...) {
    // The printer stops (memory ran out): it refuses connections from now
    // on, and none it holds stays open unread, its sender waiting for ever.
    ::shutdown(fd_, SHUT_RDWR);
    if (current) ::close(current->fd);
    for (const Waiting& w : waiting) ::close(w.fd);
    throw;
  }
  if (current) {
    ::close(current->fd);
    printer.Close("closed as the emulator ended");
  }
  for (const Waiting& w : waiting) ::close(w.fd);
  if (!waiting.empty()) {
    printer.Tell("closed",
                 std::to_string(waiting.size()) +
                     " connections that sent nothing closed as the emulator ended",
                 {{"waiting", waiting.size()}});
  }
}

void TcpPort::Loop(Printer& printer, Emulator& model, std::deque<Waiting>& waiting,
                   std::optional<Current>& current) {
  const bool refusing = faults_.refuse > 0;
  std::vector<pollfd> fds;
  while (!Stopping()) {
    const auto now = Clock::now();
    Intake::Gate gate;
    if (current) {
      gate = current->intake.Allow(kChunk, model.Paused(printer.Number()), now);
      if (current->intake.TakeResumed()) TellStall(printer, model, current->intake, true);
    }
    fds.assign(
        {{WakeFd(), POLLIN, 0},
         {fd_, static_cast<short>(!refusing && waiting.size() < kMostWaiting ? POLLIN : 0), 0}});
    if (current) {
      const short events = gate.bytes > 0 ? POLLIN : current->intake.Stalled() ? POLLRDHUP : 0;
      fds.push_back({current->fd, events, 0});
    }
    for (const Waiting& w : waiting)
      fds.push_back({w.fd, static_cast<short>(current ? 0 : POLLIN), 0});
    if (::poll(fds.data(), fds.size(), PollTimeout(gate.wake, now)) < 0 && errno != EINTR) break;
    if (fds[0].revents) Drain();
    if (fds[1].revents & POLLIN) Accept(&waiting);
    std::size_t next = 2;
    if (current) {
      if (!Serve(printer, model, *current, fds[next].revents, gate.bytes)) current.reset();
      ++next;
    }
    // The first waiting connection that has something (bytes or its end)
    // is served next; one gone before its turn is let go unseen.
    // Those accepted just now were not polled: they have no entry in fds.
    for (std::size_t i = 0, at = next; i < waiting.size() && at < fds.size(); ++at) {
      const short r = fds[at].revents;
      if (!current && (r & (POLLIN | POLLHUP | POLLERR))) {
        printer.Open(waiting[i].peer);
        current.emplace(Current{waiting[i].fd, Intake(faults_, 0, Clock::now())});
        waiting.erase(waiting.begin() + static_cast<long>(i));
        if (const auto e = current->intake.Took(0, Clock::now()); e != Intake::Ending::kNone) {
          End(printer, *current, e);
          current.reset();
        } else if (current->intake.Stalled()) {
          TellStall(printer, model, current->intake, false);
        }
        continue;
      }
      if (r & (POLLHUP | POLLERR)) {
        ::close(waiting[i].fd);
        waiting.erase(waiting.begin() + static_cast<long>(i));
        continue;
      }
      ++i;
    }
  }
}

}  // namespace

std::unique_ptr<Port> MakeTcpPort(const Address& address, const Faults& faults,
                                  std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV | AI_PASSIVE;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address.port);
  if (const int r = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found); r != 0) {
    *error = address.host + ": " + ::gai_strerror(r);
    return nullptr;
  }
  int fd = -1;
  *error = address.host + ":" + port + ": no address";
  for (const addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (faults.Throttles()) {
      // Inherited by each connection: a small window, as a printer's buffer.
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kSmallWindow, sizeof kSmallWindow);
    }
    // Refusing: the address is held, but nothing listens there.
    if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 ||
        (faults.refuse <= 0 && ::listen(fd, SOMAXCONN) != 0)) {
      *error = address.host + ":" + port + ": " + std::strerror(errno);
      ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  if (fd < 0) return nullptr;
  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
  return std::make_unique<TcpPort>(fd, Name(bound), faults);
}

}  // namespace zvx::emulator
