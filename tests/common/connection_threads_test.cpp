// Calls from several threads: every export holds the library's lock, so
// concurrent calls run one after the other and each command goes out whole;
// RequestAbort takes no lock and may come at any moment of a connection.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fault/fault.h"
#include "os/os.h"
#include "support/capture.h"
#include "support/wait.h"
#include "transport/connection.h"
#include "transport/send.h"
#include "zvxlab.h"

namespace zvx {
namespace {

constexpr int kWriters = 4;

// The text thread `t` sends, and the whole command the capture file must hold.
std::string TextOf(int t) { return "writer " + std::to_string(t) + " label text"; }
std::string CommandOf(int t) { return "T10,20,0,3,1,1,N,\"" + TextOf(t) + "\""; }

// Runs `calls` text builders on each of the writer threads; every result is
// 0 or the builder's port-closed code.
void RunWriters(int calls, std::atomic<int>* unexpected) {
  std::vector<std::thread> writers;
  for (int t = 0; t < kWriters; ++t) {
    writers.emplace_back([t, calls, unexpected] {
      const std::string text = TextOf(t);
      for (int i = 0; i < calls; ++i) {
        const int r = ZVX_DrawText(10, 20, 0, 3, 1, 1, 'N', text.c_str());
        if (r != 0 && r != -3215) ++*unexpected;
      }
    });
  }
  for (std::thread& w : writers) w.join();
}

class ConnectionThreadsTest : public test::TempDirTest {};

TEST_F(ConnectionThreadsTest, ConcurrentCallsAreSerializedAndCommandsStayWhole) {
  std::atomic<int> unexpected{0};
  {
    // Two threads open and close while four send.
    std::atomic<bool> stop{false};
    std::vector<std::thread> cyclers;
    for (int t = 0; t < 2; ++t) {
      cyclers.emplace_back([&] {
        for (int i = 0; i < 10 && !stop.load(); ++i) {
          const int r = OpenPort(0);
          if (r != 0 && r != -4000) ++unexpected;
          ClosePort();
        }
      });
    }
    RunWriters(200, &unexpected);
    stop.store(true);
    for (std::thread& c : cyclers) c.join();
  }
  ASSERT_EQ(OpenPort(0), 0);
  RunWriters(100, &unexpected);
  ClosePort();
  EXPECT_EQ(unexpected.load(), 0);

  std::istringstream lines(test::ReadFileBytes(Dir() / "PBuffi.txt"));
  int whole[kWriters] = {};
  int torn = 0;
  for (std::string line; std::getline(lines, line);) {
    bool known = false;
    for (int t = 0; t < kWriters; ++t) {
      if (line == CommandOf(t) + "\r") ++whole[t], known = true;
    }
    if (!known) ++torn;
  }
  EXPECT_EQ(torn, 0);
  for (int t = 0; t < kWriters; ++t) EXPECT_EQ(whole[t], 100) << t;
}

// The register is read without the lock: GetErrState answers while a send
// that holds the lock is stalled inside its write.
TEST_F(ConnectionThreadsTest, GetErrStateAnswersDuringAStalledSend) {
  static std::atomic<bool> stalled{false};
  static std::atomic<bool> release{false};
  ASSERT_EQ(OpenPort(0), 0);
  transport::Record(7);
  std::thread sender;
  {
    os::FaultInjector faults;
    faults.Inject(os::Op::kWriteFile, 1, {.err = os::kErrSuccess, .hook = [] {
                                            stalled.store(true);
                                            test::WaitFor([] { return release.load(); });
                                            stalled.store(false);
                                          }});
    sender = std::thread([] { ZVX_ClearBuffer(); });
    ASSERT_TRUE(test::WaitFor([] { return stalled.load(); }));
    EXPECT_EQ(GetErrState(), 7);
    EXPECT_TRUE(stalled.load());  // the send still holds the lock
    release.store(true);
    sender.join();
  }
  ClosePort();
}

#if !defined(_WIN32)

TEST_F(ConnectionThreadsTest, RequestAbortAtAnyMomentOfOpenAndClose) {
  std::atomic<bool> stop{false};
  std::thread hammer([&] {
    while (!stop.load()) {
      RequestAbort();
      std::this_thread::yield();
    }
  });
  int opened = 0;
  int other = 0;
  for (int i = 0; i < 1000; ++i) {
    const int r = OpenPort(0);
    if (r == 0) ++opened;
    if (r != 0 && r != -1028) ++other;  // Cancel before the first tick fails the open
    ClosePort();
  }
  stop.store(true);
  hammer.join();
  EXPECT_EQ(other, 0);
  ASSERT_EQ(OpenPort(0), 0);  // unharmed
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
}

// A Cancel that comes before the watcher's window exists has the button's
// effect all the same: the open fails as for a Cancel before the first tick.
// (The Cancel comes just before the watch thread is resumed.)
TEST_F(ConnectionThreadsTest, CancelBeforeTheWatcherExistsFailsTheOpen) {
  static os::OsApi table = os::NativeApi();
  table.ResumeThread = [](os::Handle h) {
    RequestAbort();
    return os::NativeApi().ResumeThread(h);
  };
  os::InstallApi(&table);
  const int opened = OpenPort(0);
  os::InstallApi(nullptr);
  EXPECT_EQ(opened, -1028);
  EXPECT_EQ(GetErrState(), -1);
  EXPECT_FALSE(transport::IsPortOpen());
  ASSERT_EQ(OpenPort(0), 0);  // the next connection is not cancelled
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
}

#endif

}  // namespace
}  // namespace zvx
