// Benchmark of the text and PDF417 builders (run by hand, not a test): calls
// per second into the capture file, each against a plain loop writing the same
// command bytes to a file with the OS call, and against the same loop made
// while a second thread is alive, as the connection's watch thread is beside
// the library's writes: that makes the system's own part of every write dearer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "bench_support.h"
#include "zvxlab.h"

namespace {

using zvx::bench::Clock;
using zvx::bench::PlainWritesPerSecond;
using zvx::bench::Seconds;

// Calls per second of `call` into a fresh capture file; also gives the bytes
// of one call.
double CallsPerSecond(const std::function<int()>& call, int n, std::string* one) {
  if (OpenPort(0) != 0) return 0;
  call();
  ClosePort();
  std::FILE* f = std::fopen("PBuffi.txt", "rb");
  one->clear();
  for (int c; f && (c = std::fgetc(f)) != EOF;) one->push_back(static_cast<char>(c));
  if (f) std::fclose(f);

  if (OpenPort(0) != 0) return 0;
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    if (call() != 0) return 0;
  }
  const double rate = n / Seconds(Clock::now() - start);
  ClosePort();
  return rate;
}

// Plain writes per second, made while a second thread waits; on Linux
// through an append-only descriptor, as the capture file is written there.
double WritesBesideAThread(const std::string& bytes, int n) {
  std::promise<void> done;
  std::thread idle([ended = done.get_future()] { ended.wait(); });
#if defined(_WIN32)
  const bool append = false;
#else
  const bool append = true;
#endif
  const double rate = PlainWritesPerSecond(bytes, n, append);
  done.set_value();
  idle.join();
  return rate;
}

// The best of three rounds each, taken in turns.
void Compare(const char* what, const std::function<int()>& call, int n) {
  std::string bytes;
  double library = 0;
  double plain = 0;
  double beside = 0;
  for (int round = 0; round < 3; ++round) {
    library = std::max(library, CallsPerSecond(call, n, &bytes));
    plain = std::max(plain, PlainWritesPerSecond(bytes, n));
    beside = std::max(beside, WritesBesideAThread(bytes, n));
  }
  std::printf("%-34s %9.0f per second, plain %zu-byte writes %9.0f per second, ratio %.2f\n", what,
              library, bytes.size(), plain, plain / library);
  std::printf("%-34s the same beside a second thread   %9.0f per second, ratio %.2f\n", "", beside,
              beside / library);
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  const zvx::bench::ScratchDirectory scratch("zvx-bench-builders");

  const std::string data(2710, 'p');
  Compare(
      "ZVX_DrawText (100 characters)",
      [text = std::string(100, 't')] {
        return ZVX_DrawText(30, 20, 0, 3, 1, 1, 'N', text.c_str());
      },
      n);
  Compare(
      "ZVX_DrawBar2D_Pdf417 (2710 chars)",
      [&] { return ZVX_DrawBar2D_Pdf417(520, 70, 240, 160, 0, 0, 0, 4, 0, 0, 0, 0, data.c_str()); },
      n);
  std::printf("(ratio = plain / library; target <= 1.25 against the plain writes)\n");

  return 0;
}
