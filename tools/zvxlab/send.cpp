// zvxlab send [--port N] FILE...: sends files unchanged through Pulse, with a
// progress bar on a terminal; Ctrl-C presses Cancel.
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "code_meaning.h"
#include "subcommands.h"
#include "zvxlab.h"

namespace zvx::tool {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kPart = std::size_t{64} << 10;  // read from the file at a time
constexpr std::size_t kPulseMax = 10240;              // the most one Pulse takes

// Set by Ctrl-C: a wait for the file's next bytes (a pipe whose writer is
// slow or not there yet) ends too.
std::atomic<bool> g_interrupted{false};

// Ctrl-C, taken by a thread of its own (sigwait) rather than a handler, so
// that RequestAbort runs as an ordinary call. SIGUSR1 tells it to end.
class CancelOnInterrupt {
 public:
  CancelOnInterrupt() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGUSR1);
    // Blocked before the library starts its threads, which inherit the mask.
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
    thread_ = std::thread([this] {
      for (int sig = 0; sigwait(&set_, &sig) == 0 && sig == SIGINT;) {
        g_interrupted.store(true);
        RequestAbort();
      }
    });
  }
  ~CancelOnInterrupt() {
    pthread_kill(thread_.native_handle(), SIGUSR1);
    thread_.join();
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  CancelOnInterrupt(const CancelOnInterrupt&) = delete;
  CancelOnInterrupt& operator=(const CancelOnInterrupt&) = delete;

 private:
  sigset_t set_{};
  sigset_t old_{};
  std::thread thread_;
};

std::string Size(double bytes) {
  char buf[32];
  if (bytes < 1024) {
    std::snprintf(buf, sizeof buf, "%.0f B", bytes);
  } else if (bytes < 1024 * 1024) {
    std::snprintf(buf, sizeof buf, "%.1f KiB", bytes / 1024);
  } else {
    std::snprintf(buf, sizeof buf, "%.1f MiB", bytes / (1024 * 1024));
  }
  return buf;
}

// The bar on stderr when it is a terminal: bytes, rate, time left.
class Progress {
 public:
  Progress(const std::string& name, std::uint64_t total)
      : name_(name), total_(total), shown_(isatty(STDERR_FILENO) != 0), start_(Clock::now()) {}

  void Update(std::uint64_t done, bool last = false) {
    if (!shown_) return;
    const auto now = Clock::now();
    if (!last && now - drawn_ < std::chrono::milliseconds(100)) return;
    drawn_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? done / seconds : 0;
    const double part = total_ ? static_cast<double>(done) / total_ : 1;
    const int filled = static_cast<int>(part * 30);
    std::string left = "--:--";
    if (rate > 0) {
      const auto s = static_cast<long>((total_ - done) / rate);
      char buf[32];
      std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
      left = buf;
    }
    std::fprintf(stderr, "\r%s [%s%s] %s / %s  %s/s  %s left ", name_.c_str(),
                 std::string(filled, '#').c_str(), std::string(30 - filled, '.').c_str(),
                 Size(done).c_str(), Size(total_).c_str(), Size(rate).c_str(), left.c_str());
    if (last) std::fputc('\n', stderr);
    std::fflush(stderr);
  }

 private:
  const std::string name_;
  const std::uint64_t total_;
  const bool shown_;
  const Clock::time_point start_;
  Clock::time_point drawn_{};
};

// The file's descriptor, closed at the end of the send. Opened without
// waiting: a named pipe with no writer yet opens at once, and its bytes are
// waited for (WaitReadable), so that Ctrl-C can end the wait.
class OpenFile {
 public:
  explicit OpenFile(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int Fd() const { return fd_; }

 private:
  const int fd_;
};

// Waits until `fd` has bytes or its end (a pipe's writer gone), looking at
// Ctrl-C every 100 ms; false once Ctrl-C was pressed.
bool WaitReadable(int fd) {
  for (;;) {
    if (g_interrupted.load()) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) return true;
  }
}

// Sends one file; "" or what failed, in words: the file's own failures with
// the system's reason, Pulse's as its result code.
std::string SendFile(const std::string& path) {
  const OpenFile file(path);
  struct stat st {};
  if (file.Fd() < 0 || ::fstat(file.Fd(), &st) != 0) {
    return std::string("cannot open: ") + std::strerror(errno);
  }
  Progress bar(path, static_cast<std::uint64_t>(st.st_size));
  std::vector<char> part(kPart);
  std::uint64_t done = 0;
  for (;;) {
    if (!WaitReadable(file.Fd())) {
      bar.Update(done, true);
      return "interrupted after " + std::to_string(done) + " bytes, before the file ended";
    }
    const ssize_t got = ::read(file.Fd(), part.data(), part.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) {
      bar.Update(done, true);
      return "read failed after " + std::to_string(done) + " bytes: " + std::strerror(errno);
    }
    if (got == 0) break;
    const auto size = static_cast<std::size_t>(got);
    for (std::size_t at = 0; at < size; at += kPulseMax) {
      const auto n = static_cast<int>(std::min(kPulseMax, size - at));
      if (const int r = Pulse(part.data() + at, n, 0); r != 0) {
        bar.Update(done, true);
        return FailureText(r);
      }
      done += static_cast<std::uint64_t>(n);
      bar.Update(done);
    }
  }
  bar.Update(done, true);
  return "";
}

}  // namespace

void AddSend(CLI::App& app, int& status) {
  auto port = std::make_shared<int>(1);
  auto files = std::make_shared<std::vector<std::string>>();
  CLI::App* sub = app.add_subcommand("send", "Send files unchanged to a port (Ctrl-C cancels)");
  sub->add_option("--port", *port, "Port 0 (capture file), 1-3 (LPT1-3) or 4-6 (COM1-3)")
      ->check(CLI::Range(0, 6));
  sub->add_option("FILE", *files, "Files to send, one after the other")->required();
  sub->callback([port, files, &status] {
    CancelOnInterrupt interrupt;
    if (const int r = OpenPort(*port); r != 0) {
      std::fprintf(stderr, "zvxlab send: port %d: %s\n", *port, FailureText(r).c_str());
      status = 1;
      return;
    }
    for (const std::string& file : *files) {
      if (const std::string failure = SendFile(file); !failure.empty()) {
        std::fprintf(stderr, "zvxlab send: %s: %s\n", file.c_str(), failure.c_str());
        status = 1;
        break;
      }
    }
    ClosePort();
  });
}

}  // namespace zvx::tool
