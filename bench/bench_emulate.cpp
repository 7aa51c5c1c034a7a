// Benchmark of `zvxlab emulate` (run by hand, not a test), the emulator run
// as a child process as a user runs it, each figure a ratio within one run:
// - labels per second for the sample label and the dense 4 x 6 label sent
//   over one TCP connection (timed from the first byte sent until the last
//   label's line is printed), against a preview session in this process fed
//   the same bytes and writing the same PNG and JSON files; the set-up (the
//   emulator started, connected; the session made) outside the clock on both
//   sides, the two in turns for a few rounds, the best round of each;
// - a serial printer at 115200 baud on one core (taskset: the child pinned
//   to one CPU) fed the two labels in turn for a few seconds: the bytes per
//   second it took against the line's 11520, and its CPU time (getrusage of
//   the child) against the time it was fed;
// - the start-up: from the fork of `zvxlab emulate --tcp 0` to its
//   "listening" line, the median of a few, against 200 ms.
#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "bench_labels.h"
#include "bench_support.h"
#include "preview/encode.h"
#include "preview/output_file.h"
#include "preview/report.h"
#include "preview/session.h"
#include "support/emulator_process.h"

namespace {

using zvx::bench::Clock;
using zvx::bench::Seconds;
using zvx::test::EmulatorProcess;

constexpr int kRounds = 5;
constexpr long long kLineBytesPerSecond = 115200 / 10;

std::string Repeated(const std::string& stream, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += stream;
  return all;
}

std::string Numbered(const std::string& dir, long long n, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "/%06lld.%s", n, extension);
  return dir + name;
}

// What the emulator stores of a label: its PNG, and its report as JSON.
void Store(const std::string& dir, long long n, const zvx::preview::Image& image,
           const zvx::preview::PrintedLabel& printed) {
  std::string error;
  const std::string png = Numbered(dir, n, "png");
  if (!zvx::preview::WriteFile({&image}, zvx::preview::Format::kPng, {}, png, &error))
    std::fprintf(stderr, "%s\n", error.c_str());
  zvx::preview::Report report;
  report.labels.push_back(printed.info);
  report.labels.back().file = png;
  report.warnings = printed.warnings;
  report.approximations = printed.approximations;
  report.noEffect = printed.noEffect;
  report.listings = printed.listings;
  const std::string json = zvx::preview::FormatJson(report);
  zvx::preview::OutputFile file;
  if (!file.Create(Numbered(dir, n, "json"), &error)) return;
  std::fwrite(json.data(), 1, json.size(), file.Stream());
  file.Commit(&error);
}

// A session in this process storing each label in one directory as the
// emulator does; a round feeds it a stream in reads of the size the
// emulator's TCP printer takes.
class InProcess {
 public:
  explicit InProcess(const std::string& dir)
      : dir_(dir),
        session_(
            [this](const zvx::preview::Image& image, const zvx::preview::PrintedLabel& printed) {
              Store(dir_, ++labels_, image, printed);
            }) {
    std::filesystem::create_directories(dir_);
  }
  // Labels per second; 0 when not every label of `labels` was printed.
  double Round(const std::string& all, int labels) {
    const long long before = labels_;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(all.data());
    const auto start = Clock::now();
    for (std::size_t at = 0; at < all.size(); at += 65536)
      session_.Feed({bytes + at, std::min<std::size_t>(65536, all.size() - at)});
    const double seconds = Seconds(Clock::now() - start);
    return labels_ - before == labels ? labels / seconds : 0;
  }

 private:
  const std::string dir_;
  long long labels_ = 0;
  zvx::preview::Session session_;
};

int Connect(const std::string& address) {
  const std::size_t colon = address.rfind(':');
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(std::atoi(address.c_str() + colon + 1)));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

bool WriteAll(int fd, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// An emulated TCP printer; a round sends a stream over a new connection,
// connected outside the clock, timed until its last label's line.
class OverTcp {
 public:
  explicit OverTcp(const std::string& dir) : emulator_({"--tcp", "0", "--out", dir}) {
    address_ = emulator_.Address(1);
    if (address_.empty() || !emulator_.WaitLine("^ready")) address_.clear();
  }
  double Round(const std::string& all, int labels) {
    // The connection's line, then one line a label.
    const std::size_t before = emulator_.LineCount();
    const int fd = address_.empty() ? -1 : Connect(address_);
    if (fd < 0) return 0;
    ++connection_;
    std::string last;
    const auto start = Clock::now();
    const bool done = WriteAll(fd, all) &&
                      emulator_.WaitLines(before + 1 + labels, &last, std::chrono::seconds(120));
    const double seconds = Seconds(Clock::now() - start);
    ::close(fd);
    labels_ += labels;
    const std::string label = "printer 1 label " + std::to_string(labels_) + ": ";
    if (!done || last.rfind(label, 0) != 0) {
      std::fprintf(stderr, "no line \"%s...\" (%zu lines):\n%s", label.c_str(),
                   emulator_.LineCount(), emulator_.Output().c_str());
      address_.clear();
      return 0;
    }
    // Its end told before the next round counts lines.
    emulator_.WaitLine("^printer 1 connection " + std::to_string(connection_) + ": closed", nullptr,
                       std::chrono::seconds(30), before);
    return labels / seconds;
  }

 private:
  EmulatorProcess emulator_;
  std::string address_;
  long long connection_ = 0;
  long long labels_ = 0;
};

// The two sides in turns, round by round, so that a change in the machine's
// load falls on both; the best round of each counts.
void CompareTcp(const char* name, const std::string& dir, const std::string& stream, int n) {
  InProcess session(dir + "-session");
  OverTcp tcp(dir + "-emulator");
  const std::string all = Repeated(stream, n);
  double bestSession = 0, bestTcp = 0;
  for (int round = 1; round <= kRounds; ++round) {
    bestSession = std::max(bestSession, session.Round(all, n));
    bestTcp = std::max(bestTcp, tcp.Round(all, n));
  }
  std::printf(
      "%-12s over TCP %8.1f labels/s   in-process session %8.1f labels/s   "
      "ratio (TCP / in-process) %.2f\n",
      name, bestTcp, bestSession, bestSession > 0 ? bestTcp / bestSession : 0.0);
}

// The child started with its CPU set to the last one (inherited at the fork;
// so is the thread that reads its lines, idle but for a line a label), this
// thread's own set restored after.
struct OnOneCpu {
  OnOneCpu() {
    sched_getaffinity(0, sizeof all, &all);
    for (int c = CPU_SETSIZE - 1; c >= 0; --c) {
      if (!CPU_ISSET(c, &all)) continue;
      cpu = c;
      cpu_set_t one;
      CPU_ZERO(&one);
      CPU_SET(c, &one);
      sched_setaffinity(0, sizeof one, &one);
      break;
    }
  }
  void Restore() const { sched_setaffinity(0, sizeof all, &all); }
  cpu_set_t all{};
  int cpu = -1;
};

double ChildCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void Serial(double feedSeconds) {
  const double cpuBefore = ChildCpuSeconds();
  OnOneCpu pin;
  EmulatorProcess emulator({"--serial", "--baud", "115200", "--out", "serial"});
  pin.Restore();
  std::smatch m;
  if (!emulator.WaitLine("^printer 1: serial line (\\S+) ", &m)) {
    std::printf("serial: the emulator did not start\n%s", emulator.Output().c_str());
    return;
  }
  const std::string path = m[1];
  if (!emulator.WaitLine("^ready") ||
      !emulator.WaitLine("^printer 1 connection 1: from the serial line")) {
    std::printf("serial: the emulator did not start\n%s", emulator.Output().c_str());
    return;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  termios t{};
  if (fd < 0 || ::tcgetattr(fd, &t) != 0) {
    std::printf("serial: cannot open %s\n", path.c_str());
    return;
  }
  ::cfmakeraw(&t);
  ::tcsetattr(fd, TCSANOW, &t);
  // The two labels in turn, about `feedSeconds` of the line's bytes.
  const std::string pair = zvx::bench::kSample + zvx::bench::DenseLabel();
  const int pairs =
      static_cast<int>(feedSeconds * kLineBytesPerSecond / static_cast<double>(pair.size())) + 1;
  const std::size_t labels = 2 * static_cast<std::size_t>(pairs);
  const std::string all = Repeated(pair, pairs);
  const std::size_t before = emulator.LineCount();
  std::string last;
  const auto start = Clock::now();
  const bool done =
      WriteAll(fd, all) && emulator.WaitLines(before + labels, &last, std::chrono::seconds(300));
  const double seconds = Seconds(Clock::now() - start);
  ::close(fd);
  emulator.Stop();
  const double cpu = ChildCpuSeconds() - cpuBefore;
  if (!done || last.rfind("printer 1 label " + std::to_string(labels) + ": ", 0) != 0) {
    std::printf("serial: the labels did not all come: %s\n", last.c_str());
    return;
  }
  const double rate = static_cast<double>(all.size()) / seconds;
  std::printf(
      "serial 115200 baud on CPU %d: %zu bytes (%zu labels) in %.2f s, %.0f bytes/s "
      "taken of the line's %lld   ratio (taken / line) %.3f, %s\n",
      pin.cpu, all.size(), labels, seconds, rate, kLineBytesPerSecond, rate / kLineBytesPerSecond,
      rate >= 0.98 * kLineBytesPerSecond ? "kept up" : "behind");
  std::printf("serial CPU: %.3f s of CPU in %.2f s fed   ratio (CPU / wall) %.3f of one core\n",
              cpu, seconds, cpu / seconds);
}

void StartUp(int runs) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    EmulatorProcess emulator({"--tcp", "0", "--out", "start-" + std::to_string(i)});
    if (emulator.Address(1).empty()) {
      std::printf("start-up: no listening line\n%s", emulator.Output().c_str());
      return;
    }
    ms.push_back(Seconds(Clock::now() - start) * 1000);
  }
  std::sort(ms.begin(), ms.end());
  const double median = ms[ms.size() / 2];
  std::printf(
      "start-up to listening: median %.1f ms, worst %.1f ms of %d   ratio (median / "
      "200 ms) %.3f\n",
      median, ms.back(), runs, median / 200);
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
  const double feedSeconds = argc > 2 ? std::atof(argv[2]) : 4;
  try {
    zvx::bench::ScratchDirectory scratch("zvx-bench-emulate");
    CompareTcp("sample label", "sample", zvx::bench::kSample, n);
    CompareTcp("dense 4x6", "dense", zvx::bench::DenseLabel(), std::max(1, n / 4));
    Serial(feedSeconds);
    StartUp(10);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_emulate: %s\n", e.what());
    return 1;
  }
  return 0;
}
