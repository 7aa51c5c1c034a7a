// What the benchmarks share: the clock, the plain loop that writes the same
// bytes to a file with the OS call (the yardstick of the library's sends), and
// the rate a yardstick script prints.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#if defined(_WIN32)
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace zvx::bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The process's peak resident memory so far, in KiB.
inline long PeakKiB() {
#if defined(_WIN32)
  PROCESS_MEMORY_COUNTERS m{};
  m.cb = sizeof m;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &m, sizeof m)) return 0;
  return static_cast<long>(m.PeakWorkingSetSize / 1024);
#else
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
#endif
}

// Writes of `bytes` per second into a new file "plain.txt", one OS call
// each; with `append`, through a handle that only appends (as the library
// writes its capture file). Only the writes are timed: the file is made,
// emptied and closed outside the clock, as the library's capture file is by
// OpenPort and ClosePort.
inline double PlainWritesPerSecond(const std::string& bytes, int n, bool append = false) {
#if defined(_WIN32)
  const DWORD access = append ? FILE_APPEND_DATA | SYNCHRONIZE : GENERIC_WRITE;
  HANDLE h = CreateFileA("plain.txt", access, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    DWORD written;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  }
  const auto end = Clock::now();
  CloseHandle(h);
#else
  int fd = open("plain.txt", O_WRONLY | O_CREAT | O_TRUNC | (append ? O_APPEND : 0), 0666);
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) break;
  }
  const auto end = Clock::now();
  close(fd);
#endif
  return n / Seconds(end - start);
}

#if !defined(_WIN32)
// The rate a yardstick script run by `command` prints (Pillow's, timed inside
// its interpreter); 0 when it cannot run.
inline double RateFromScript(const std::string& command) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return 0;
  double rate = 0;
  if (std::fscanf(p, "%lf", &rate) != 1) rate = 0;
  pclose(p);
  return rate;
}
#endif

// The current directory, for the length of a run: a fresh one under the
// temporary directory, removed at the end.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const char* name)
      : dir_(std::filesystem::temp_directory_path() / name) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);  // what a run cut short left
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~ScratchDirectory() {
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(dir_, ec);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  std::filesystem::path dir_;
};

}  // namespace zvx::bench
