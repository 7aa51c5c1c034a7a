// A process ends promptly whatever state it leaves the library in: a port
// left open at exit or at unload, or a watch thread that cannot be made.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "support/capture.h"
#include "support/same_bytes.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using namespace std::chrono_literals;

// Waits up to `limit` for the child; its exit status, or -1 when it had to
// be killed (it hung).
int WaitForChild(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(20ms);
  }
}

class ProcessExitTest : public test::TempDirTest {};

// Also a child made by fork after OpenPort: it ends (by exit, or ClosePort
// then exit) without waiting for the parent's watch thread, and the parent's
// connection goes on (its next command reaches the capture file).
TEST_F(ProcessExitTest, EndsWithAPortLeftOpen) {
  const struct {
    const char* mode;
    const char* sent;
  } kRuns[] = {{"exit", "N\r\n"},
               {"dlclose", "N\r\n"},
               {"fork-exit", "N\r\nN\r\n"},
               {"fork-close", "N\r\nN\r\n"}};
  for (const auto& [mode, sent] : kRuns) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The leak checker's tracer cannot stop a process whose library threads
      // are still up at exit; what is tested here is that it ends.
      ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
      ::execl(ZVX_LEAVE_PORT_OPEN, ZVX_LEAVE_PORT_OPEN, ZVX_LIBRARY_PATH, mode,
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // A hang shows as a kill after several seconds; the process needs well under one.
    EXPECT_EQ(WaitForChild(pid, 10s), 0) << mode;
    EXPECT_SAME_BYTES(test::ReadFileBytes(Dir() / "PBuffi.txt"), sent) << mode;
  }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The virtual memory of this process, in bytes.
rlim_t VirtualSize() {
  std::ifstream statm("/proc/self/statm");
  unsigned long pages = 0;
  statm >> pages;
  return static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
}
#endif

TEST_F(ProcessExitTest, WatchThreadThatCannotBeMadeIsAResultCode) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' shadow memory needs an unlimited address space";
#else
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Room for the buffers, none for a thread's stack.
    const rlimit limit{VirtualSize() + (1u << 20), RLIM_INFINITY};
    ::setrlimit(RLIMIT_AS, &limit);
    const int opened = OpenPort(0);
    const int recorded = GetErrState();
    ::_exit(opened == -1024 && recorded == -1 ? 0 : 1);
  }
  EXPECT_EQ(WaitForChild(pid, 10s), 0);
  ASSERT_EQ(OpenPort(0), 0);  // this process is unharmed
#endif
}

}  // namespace
}  // namespace zvx
