// Benchmark of the send path (run by hand, not a test):
// 1. ZVX_ClearBuffer calls per second into the capture file, against a plain
//    loop writing the same 3 bytes to a file with the OS call (how Windows
//    writes the capture file), and against the same loop on an append-only
//    handle (how Linux writes it; under Wine such a handle costs three times
//    a plain write);
// 2. CPU time of one OpenPort/ClosePort cycle against its wall time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bench_support.h"
#include "zvxlab.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace {

using zvx::bench::Clock;
using zvx::bench::PlainWritesPerSecond;
using zvx::bench::Seconds;

// Process CPU time (all threads), in seconds.
double CpuSeconds() {
#if defined(_WIN32)
  FILETIME create, exit, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &create, &exit, &kernel, &user);
  auto value = [](FILETIME f) {
    return (static_cast<unsigned long long>(f.dwHighDateTime) << 32 | f.dwLowDateTime) * 1e-7;
  };
  return value(kernel) + value(user);
#else
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec * 1e-6 + u.ru_stime.tv_sec +
         u.ru_stime.tv_usec * 1e-6;
#endif
}

double ClearBufferCallsPerSecond(int n) {
  if (OpenPort(0) != 0) return 0;
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) ZVX_ClearBuffer();
  const double rate = n / Seconds(Clock::now() - start);
  ClosePort();
  return rate;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 200000;
  const zvx::bench::ScratchDirectory scratch("zvx-bench-send");

  // The best of three rounds each, taken in turns.
  double plain = 0;
  double appending = 0;
  double library = 0;
  for (int round = 0; round < 3; ++round) {
    plain = std::max(plain, PlainWritesPerSecond("N\r\n", n));
    appending = std::max(appending, PlainWritesPerSecond("N\r\n", n, true));
    library = std::max(library, ClearBufferCallsPerSecond(n));
  }
  std::printf("plain 3-byte writes:    %10.0f per second\n", plain);
  std::printf("the same, append-only:  %10.0f per second\n", appending);
  std::printf("ZVX_ClearBuffer calls:  %10.0f per second\n", library);
#if defined(_WIN32)
  const double target = 1.3;
#else
  const double target = 1.5;
#endif
  std::printf("ratio (plain / library): %.2f (target <= %.1f)\n", plain / library, target);
  std::printf("ratio (append-only / library): %.2f\n", appending / library);

  const int cycles = 10;
  double cpu = 0;
  double wall = 0;
  for (int i = 0; i < cycles; ++i) {
    const double cpu0 = CpuSeconds();
    const auto wall0 = Clock::now();
    if (OpenPort(0) != 0) return 1;
    ClosePort();
    wall += Seconds(Clock::now() - wall0);
    cpu += CpuSeconds() - cpu0;
  }
  std::printf(
      "OpenPort/ClosePort cycle: %.2f ms CPU for %.1f ms wall (target < 5 ms CPU, >= 100 ms "
      "wall)\n",
      cpu / cycles * 1e3, wall / cycles * 1e3);
  return 0;
}
