// zvxlab send [--port N|--to TARGET] FILE...: sends files unchanged through Pulse, with a
// progress bar on a terminal; Ctrl-C presses Cancel.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cancel_on_interrupt.h"
#include "code_meaning.h"
#include "environment_help.h"
#include "port_choice.h"
#include "read_job.h"
#include "subcommands.h"
#include "zvxlab.h"

namespace zvx::tool {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kPart = std::size_t{64} << 10;  // read from the file at a time
constexpr std::size_t kPulseMax = 10240;              // the most one Pulse takes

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
    if (Interrupted()) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0) return true;
  }
}

// What a send put out, over all its files.
struct Sent {
  std::uint64_t bytes = 0;
  int maybe = 0;  // the part a cancelled Pulse (-1020) may have written too
};

// Why a send ended early: the tool's exit status and what failed, in words.
struct Failure {
  int status = 0;  // 0: the file was sent
  std::string text;
};

// Why the file at `path` cannot be sent before a byte of it is read: its
// open or a directory; "" when it can be.
std::string CannotOpen(const std::string& path) {
  const OpenFile file(path);
  struct stat st {};
  if (file.Fd() < 0 || ::fstat(file.Fd(), &st) != 0) {
    return std::string("cannot open: ") + std::strerror(errno);
  }
  return S_ISDIR(st.st_mode) ? "cannot read: a directory" : "";
}

// Sends one file, counting into `sent`. The file's own failures say the
// system's reason, Pulse's its result code; Ctrl-C (Interrupted) ends it.
Failure SendFile(const std::string& path, Sent* sent) {
  const OpenFile file(path);
  struct stat st {};
  if (file.Fd() < 0 || ::fstat(file.Fd(), &st) != 0) {
    return {kUnreadable, std::string("cannot open: ") + std::strerror(errno)};
  }
  Progress bar(path, static_cast<std::uint64_t>(st.st_size));
  std::vector<char> part(kPart);
  std::uint64_t done = 0;
  const auto ends = [&](int status, std::string why) {
    bar.Update(done, true);
    return Failure{status, std::move(why)};
  };
  for (;;) {
    if (!WaitReadable(file.Fd())) return ends(kInterrupted, "");
    const ssize_t got = ::read(file.Fd(), part.data(), part.size());
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) {
      return ends(kUnreadable,
                  "read failed after " + std::to_string(done) + " bytes: " + std::strerror(errno));
    }
    if (got == 0) break;
    const auto size = static_cast<std::size_t>(got);
    for (std::size_t at = 0; at < size; at += kPulseMax) {
      const auto n = static_cast<int>(std::min(kPulseMax, size - at));
      const int r = Pulse(part.data() + at, n, 0);
      // Minus the bytes written when Cancel stopped the send part way.
      const int written = r == 0 ? n : r < 0 && r >= -ZVX_CANCELLED_AFTER_MAX_BYTES ? -r : 0;
      done += static_cast<std::uint64_t>(written);
      sent->bytes += static_cast<std::uint64_t>(written);
      sent->maybe = r == ZVX_E_CANCELLED ? n : 0;
      if (Interrupted()) return ends(kInterrupted, "");
      if (r != 0) return ends(1, FailureText(r));
      bar.Update(done);
    }
  }
  bar.Update(done, true);
  return {};
}

// A send that Ctrl-C ended, in words: where, and how much the printer holds.
std::string CancelledText(const std::string& file, const Sent& sent) {
  std::string text = "cancelled in " + file + ": ";
  if (sent.bytes == 0 && sent.maybe == 0) return text + "nothing was sent";
  text += std::to_string(sent.bytes) + " bytes sent in all";
  if (sent.maybe != 0) text += " (" + std::to_string(sent.maybe) + " more may have gone out)";
  return text + "; the printer holds part of a job";
}

}  // namespace

void AddSend(CLI::App& app, int& status) {
  auto port = std::make_shared<PortChoice>();
  auto files = std::make_shared<std::vector<std::string>>();
  CLI::App* sub = app.add_subcommand("send", "Send files unchanged to a port (Ctrl-C cancels)");
  sub->footer(EnvironmentHelp());
  AddPortOptions(sub, *port);
  sub->add_option("FILE", *files, "Files to send, one after the other")->required();
  sub->callback([port, files, &status] {
    // A file that cannot be sent is found before the printer gets a byte.
    for (const std::string& file : *files) {
      if (const std::string why = CannotOpen(file); !why.empty()) {
        std::fprintf(stderr, "zvxlab send: %s: %s\n", file.c_str(), why.c_str());
        status = kUnreadable;
        return;
      }
    }
    CancelOnInterrupt interrupt;
    NameJobAfter(files->front());
    if (const int r = OpenChosenPort(*port); r != 0) {
      // Ctrl-C ends a wait for the port (its retries, a connection being made).
      const bool interrupted = Interrupted();
      std::fprintf(stderr, "zvxlab send: %s: %s\n", ChosenPortName(*port).c_str(),
                   interrupted ? "cancelled before the port opened: nothing was sent"
                               : FailureText(r).c_str());
      status = interrupted ? kInterrupted : 1;
      return;
    }
    Sent sent;
    for (const std::string& file : *files) {
      const Failure failure = SendFile(file, &sent);
      if (failure.status == kInterrupted) {
        std::fprintf(stderr, "zvxlab send: %s\n", CancelledText(file, sent).c_str());
      } else if (failure.status != 0) {
        // What the printer holds, when it holds something.
        const std::string held =
            sent.bytes == 0 ? "" : " (" + std::to_string(sent.bytes) + " bytes sent in all)";
        std::fprintf(stderr, "zvxlab send: %s: %s%s\n", file.c_str(), failure.text.c_str(),
                     held.c_str());
      }
      status = failure.status;
      if (status != 0) break;
    }
    ClosePort();
  });
}

}  // namespace zvx::tool
