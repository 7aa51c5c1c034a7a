// Benchmark of the send path (run by hand, not a test):
// 1. ZVX_ClearBuffer calls per second into the capture file, against a plain
//    loop writing the same 3 bytes to a file with the OS call;
// 2. CPU time of one OpenPort/ClosePort cycle against its wall time.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "zvxlab.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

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

double PlainWritesPerSecond(int n) {
  const char bytes[3] = {'N', '\r', '\n'};
  const auto start = Clock::now();
#if defined(_WIN32)
  HANDLE h = CreateFileA("plain.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  for (int i = 0; i < n; ++i) {
    DWORD written;
    WriteFile(h, bytes, 3, &written, nullptr);
  }
  CloseHandle(h);
#else
  int fd = open("plain.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  for (int i = 0; i < n; ++i) {
    if (write(fd, bytes, 3) != 3) break;
  }
  close(fd);
#endif
  return n / Seconds(Clock::now() - start);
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
  const auto dir = std::filesystem::temp_directory_path() / "zvx-bench-send";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);

  const double plain = PlainWritesPerSecond(n);
  const double library = ClearBufferCallsPerSecond(n);
  std::printf("plain 3-byte writes:    %10.0f per second\n", plain);
  std::printf("ZVX_ClearBuffer calls:  %10.0f per second\n", library);
  std::printf("ratio (plain / library): %.2f (target <= 1.5)\n", plain / library);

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
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(dir);
  return 0;
}
