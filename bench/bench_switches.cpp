// Benchmark of the context switches a send over TCP costs (run by hand, not a
// test): sample labels (5000) sent command by command with Pulse over one
// connection to a listener on 127.0.0.1, against a plain loop of send() calls
// putting out the same commands over a connection of its own (TCP_NODELAY, as
// the library's). Both sides count the voluntary and involuntary switches of
// this whole process (getrusage), the library's watch thread included, over
// the sends alone: the connection is opened and closed outside the count. The
// listener runs in a child process, so that its reads count on neither side,
// on the last CPU this process may use, and the senders on the others, so
// that its wake-ups preempt neither side (run it on two CPUs at least).
// Each side runs three times, in turns; the lowest count of each is kept.
//   bench_switches [labels]   (default 5000)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_labels.h"
#include "bench_support.h"
#include "zvxlab.h"

namespace {

using zvx::bench::Clock;
using zvx::bench::Seconds;

// A printer on 127.0.0.1 in a child process: takes one connection after
// another, reads each to its end and reports the bytes it took on a pipe.
class ChildListener {
 public:
  // `cpu` (-1: any) is the child's alone: the parent leaves it.
  explicit ChildListener(int cpu) {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int result[2];
    if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listen_, 8) != 0 ||
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || ::pipe(result) != 0) {
      return;
    }
    port_ = ntohs(a.sin_port);
    cpu_set_t mine;
    ::sched_getaffinity(0, sizeof mine, &mine);
    child_ = ::fork();
    if (child_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // ends with a run cut short too
      ::close(result[0]);
      if (cpu >= 0) OnlyOn(cpu);
      Serve(result[1]);
      ::_exit(0);
    }
    if (cpu >= 0) {
      CPU_CLR(cpu, &mine);
      ::sched_setaffinity(0, sizeof mine, &mine);
    }
    ::close(result[1]);
    result_ = result[0];
  }
  ~ChildListener() {
    if (child_ > 0) {
      ::kill(child_, SIGTERM);
      ::waitpid(child_, nullptr, 0);
    }
    ::close(listen_);
    ::close(result_);
  }
  ChildListener(const ChildListener&) = delete;
  ChildListener& operator=(const ChildListener&) = delete;

  // The last CPU this process may use, -1 when it may use only one.
  static int SpareCpu() {
    cpu_set_t mine;
    if (::sched_getaffinity(0, sizeof mine, &mine) != 0 || CPU_COUNT(&mine) < 2) return -1;
    int last = -1;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
      if (CPU_ISSET(c, &mine)) last = c;
    }
    return last;
  }

  bool Ready() const { return child_ > 0; }
  int Port() const { return port_; }
  // The bytes of the next connection that ended (0 when the child is gone).
  std::uint64_t NextCount() const {
    std::uint64_t n = 0;
    return ::read(result_, &n, sizeof n) == sizeof n ? n : 0;
  }

 private:
  static void OnlyOn(int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ::sched_setaffinity(0, sizeof one, &one);
  }

  void Serve(int report) const {
    static char buf[1 << 16];
    for (;;) {
      const int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::uint64_t total = 0;
      for (ssize_t n; (n = ::read(c, buf, sizeof buf)) > 0;) total += static_cast<std::uint64_t>(n);
      ::close(c);
      if (::write(report, &total, sizeof total) != sizeof total) return;
    }
  }

  int listen_ = -1;
  int result_ = -1;
  int port_ = 0;
  pid_t child_ = -1;
};

// The sample label's commands, one per line.
std::vector<std::string> Commands() {
  std::vector<std::string> out;
  const std::string& s = zvx::bench::kSample;
  for (std::size_t at = 0; at < s.size();) {
    const std::size_t end = s.find("\r\n", at) + 2;
    out.push_back(s.substr(at, end - at));
    at = end;
  }
  return out;
}

long Switches() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_nvcsw + u.ru_nivcsw;
}

struct Count {
  long switches = -1;  // -1: the run failed
  double seconds = 0;
};

// One run: `open` and `close` outside the count, `send` counted; the listener
// must have taken `bytes`.
Count Run(const ChildListener& printer, std::uint64_t bytes, const std::function<bool()>& open,
          const std::function<bool()>& send, const std::function<void()>& close) {
  if (!open()) return {};
  const long before = Switches();
  const auto start = Clock::now();
  const bool sent = send();
  const double seconds = Seconds(Clock::now() - start);
  const long switches = Switches() - before;
  close();
  if (!sent || printer.NextCount() != bytes) return {};
  return {switches, seconds};
}

}  // namespace

int main(int argc, char** argv) {
  const int labels = argc > 1 ? std::atoi(argv[1]) : 5000;
  const std::vector<std::string> commands = Commands();
  std::uint64_t bytes = 0;
  for (int i = 0; i < labels; ++i) bytes += zvx::bench::kSample.size();

  const int spare = ChildListener::SpareCpu();
  ChildListener printer(spare);
  if (!printer.Ready()) {
    std::printf("no listener on 127.0.0.1\n");
    return 1;
  }
  if (spare < 0) std::printf("one CPU: the listener's wake-ups preempt the senders\n");
  ::setenv("ZVXLAB_LPT1", ("tcp://127.0.0.1:" + std::to_string(printer.Port())).c_str(), 1);

  int fd = -1;
  const auto plainOpen = [&] {
    fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(printer.Port()));
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  };
  const auto plainSend = [&] {
    for (int i = 0; i < labels; ++i) {
      for (const std::string& c : commands) {
        if (::send(fd, c.data(), c.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(c.size()))
          return false;
      }
    }
    return true;
  };
  const auto librarySend = [&] {
    for (int i = 0; i < labels; ++i) {
      for (const std::string& c : commands) {
        if (Pulse(c.data(), static_cast<int>(c.size()), 0) != 0) return false;
      }
    }
    return true;
  };

  Count plain{1L << 40}, library{1L << 40};
  for (int round = 0; round < 3; ++round) {
    const Count p = Run(printer, bytes, plainOpen, plainSend, [&] { ::close(fd); });
    const Count l = Run(
        printer, bytes, [] { return OpenPort(1) == 0; }, librarySend, [] { ClosePort(); });
    if (p.switches < 0 || l.switches < 0) {
      std::printf("a run failed (plain %ld, library %ld)\n", p.switches, l.switches);
      return 1;
    }
    if (p.switches < plain.switches) plain = p;
    if (l.switches < library.switches) library = l;
  }
  const auto show = [labels, &commands](const char* what, const Count& c) {
    std::printf("%-32s %7ld switches  %.4f per label  %.3f s  %zu writes a label\n", what,
                c.switches, static_cast<double>(c.switches) / labels, c.seconds, commands.size());
  };
  std::printf("%d sample labels over one connection to 127.0.0.1\n", labels);
  show("plain send() loop", plain);
  show("Pulse through the library", library);
  std::printf("context switches per label over TCP: %.4f (plain send() loop %.4f)\n",
              static_cast<double>(library.switches) / labels,
              static_cast<double>(plain.switches) / labels);
  return 0;
}
