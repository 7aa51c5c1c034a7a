// The connection's lifetime: OpenPort and ClosePort, their result codes and
// register values, and that a failed open leaves nothing behind.
#include "transport/connection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "fault/fault.h"
#include "support/capture.h"
#include "support/same_bytes.h"
#include "support/wait.h"
#include "transport/send.h"
#include "watch/retry_dialog.h"
#include "watch/watch_dialog.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using os::Fault;
using os::FaultInjector;
using os::Op;
using test::TempDirTest;

class ConnectionTest : public TempDirTest {};

TEST_F(ConnectionTest, LifecycleAndRegister) {
  transport::Record(-77);
  EXPECT_EQ(OpenPort(7), -1005);
  EXPECT_EQ(OpenPort(-1), -1005);
  EXPECT_EQ(GetErrState(), -77);

  ASSERT_EQ(OpenPort(0), 0);
  EXPECT_EQ(GetErrState(), 0);
  EXPECT_EQ(OpenPort(0), -4000);
  EXPECT_EQ(OpenPort(9), -4000);
  EXPECT_EQ(GetErrState(), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);  // the open connection still works

  ClosePort();
  EXPECT_EQ(GetErrState(), -1);
  EXPECT_FALSE(transport::IsPortOpen());
  EXPECT_EQ(transport::Conn().commandBuffer, nullptr);
  EXPECT_EQ(transport::Conn().dialog, nullptr);
  EXPECT_EQ(transport::Conn().thread, nullptr);
  transport::Record(5);
  ClosePort();  // twice is harmless, and records -1 again
  EXPECT_EQ(GetErrState(), -1);
  EXPECT_SAME_BYTES(test::ReadFileBytes(Dir() / "PBuffi.txt"), "N\r\n");
}

TEST_F(ConnectionTest, CaptureFileIsEmptiedAtOpen) {
  test::WriteFileBytes(Dir() / "PBuffi.txt", "old content");
  ASSERT_EQ(OpenPort(0), 0);
  ClosePort();
  EXPECT_SAME_BYTES(test::ReadFileBytes(Dir() / "PBuffi.txt"), "");
  // The first send of a reopened capture file starts at its beginning.
  test::WriteFileBytes(Dir() / "PBuffi.txt", "old content");
  ASSERT_EQ(OpenPort(0), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  ClosePort();
  EXPECT_SAME_BYTES(test::ReadFileBytes(Dir() / "PBuffi.txt"), "N\r\n");
}

TEST_F(ConnectionTest, OpenReturnsOnlyAfterTheFirstTick) {
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(OpenPort(0), 0);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(100));
  const transport::Connection& c = transport::Conn();
  EXPECT_EQ(os::Api().WaitForSingleObject(c.readyEvent, 0), os::kWaitObject0);
  EXPECT_NE(os::Api().WaitForSingleObject(c.closedEvent, 0), os::kWaitObject0);
  EXPECT_TRUE(c.dialog->WindowExists());
}

// Every resource failure of OpenPort, found by a fault sweep: its code, the
// register, and nothing left of the attempt. The sweep fails every call of
// the resource steps in turn; a step without a row here must still fail
// cleanly, with the register -1 (it goes through ClosePort).
struct OpenFault {
  const char* what;
  Op op;
  int nth;
  int code;
};

const OpenFault kOpenFaults[] = {
    {"command buffer", Op::kAlloc, 1, -1019},
    {"work buffer", Op::kAlloc, 2, -1021},
    {"dialog object", Op::kAlloc, 3, -1022},
    {"thread object", Op::kAlloc, 4, -1023},
    {"ready event", Op::kCreateEvent, 1, -1026},
    {"closed event", Op::kCreateEvent, 2, -1027},
    {"thread", Op::kCreateThread, 1, -1024},
    {"resume fails or finds a count of 2", Op::kResumeThread, 1, -1025},
    {"window cannot be made", Op::kRunModalDialog, 1, -1028},
};

TEST_F(ConnectionTest, EveryResourceFailureOfOpenPortFailsWithItsCodeAndLeavesNothing) {
  std::set<std::pair<Op, int>> seen;
  os::SweepFaults(
      {{Op::kAlloc},
       {Op::kCreateEvent},
       {Op::kCreateThread},
       {Op::kResumeThread, {.value = -1}},
       {Op::kResumeThread, {.value = 2}},
       {Op::kRunModalDialog, {.value = -1}}},
      [] {
        transport::Record(123);
        const int result = OpenPort(0);
        if (result == 0) ClosePort();  // a run that fired nothing
        return result;
      },
      [&](const os::FaultPoint& p, int result, FaultInjector& inject) {
        if (!p.fired) return;
        const std::string where = p.Describe();
        const OpenFault* row = nullptr;
        for (const OpenFault& f : kOpenFaults) {
          if (p.Is(f.op, f.nth)) row = &f;
        }
        if (row) {
          seen.insert({row->op, row->nth});
          EXPECT_EQ(result, row->code) << row->what << ", " << where;
        } else {
          EXPECT_LT(result, 0) << where;
        }
        EXPECT_EQ(GetErrState(), -1) << where;
        EXPECT_FALSE(transport::IsPortOpen()) << where;
        EXPECT_EQ(inject.LiveHandles(), 0) << where;
        EXPECT_EQ(inject.LiveBlocks(), 0) << where;
      });
  EXPECT_EQ(seen.size(), std::size(kOpenFaults));  // every row was reached
  EXPECT_EQ(OpenPort(0), 0);                       // and the next open proceeds normally
}

TEST_F(ConnectionTest, PortThatDoesNotOpenAndExitLeaveTheRegister) {
  transport::Record(123);
  FaultInjector inject;
  inject.Inject(Op::kOpenPort, 1, {.err = 2});
  inject.Inject(Op::kRunModalDialog, 1, {.value = os::kIdCancel});  // the prompt: Exit
  EXPECT_EQ(OpenPort(0), -1001);
  EXPECT_EQ(GetErrState(), 123);
  EXPECT_FALSE(transport::IsPortOpen());
  EXPECT_EQ(inject.LiveHandles(), 0);
  EXPECT_EQ(inject.LiveBlocks(), 0);
}

TEST_F(ConnectionTest, OpenAndCloseReleaseEverything) {
  FaultInjector inject;
  ASSERT_EQ(OpenPort(0), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  ClosePort();
  EXPECT_EQ(inject.LiveHandles(), 0);
  EXPECT_EQ(inject.LiveBlocks(), 0);
}

TEST_F(ConnectionTest, PortThatBecomesAvailableOnALaterRetryOpens) {
  FaultInjector inject;
  inject.Inject(Op::kOpenPort, 1, {.err = 5});
  inject.Inject(Op::kOpenPort, 2, {.err = 5});
  // The retry prompt ends twice by its timer (IDOK): OpenPort tries again.
  inject.Inject(Op::kRunModalDialog, 1, {.value = os::kIdOk});
  inject.Inject(Op::kRunModalDialog, 2, {.value = os::kIdOk});
  EXPECT_EQ(OpenPort(0), 0);
  EXPECT_EQ(inject.Calls(Op::kOpenPort), 3);
  EXPECT_EQ(GetErrState(), 0);
}

// OK (IDOK, Enter) in the retry prompt ends its wait at once: the next
// attempt follows. The prompt's timer is never started here, so only the
// click can end it (Exit after 10 s, should the click be ignored).
TEST_F(ConnectionTest, OkInTheRetryPromptTriesAgainAtOnce) {
#if !defined(_WIN32)
  ::setenv("ZVXLAB_OPEN_RETRY_SECONDS", "60", 1);
#endif
  FaultInjector inject;
  inject.Inject(Op::kOpenPort, 1, {.err = 5});
  inject.Inject(Op::kSetTimer, 1);
  std::thread user([] {
    const watch::RetryDialog& prompt = watch::TheRetryDialog();
    const bool shown = test::WaitFor([&] { return prompt.WindowExists(); });
    if (shown) os::Api().PostCommand(prompt.GetWindow(), os::kIdOk);
    if (shown && test::WaitFor([&] { return !prompt.WindowExists(); })) return;
    prompt.PressExit();
  });
  EXPECT_EQ(OpenPort(0), 0);
  user.join();
  EXPECT_EQ(inject.Calls(Op::kOpenPort), 2);
#if !defined(_WIN32)
  ::unsetenv("ZVXLAB_OPEN_RETRY_SECONDS");
#endif
}

#if !defined(_WIN32)
TEST_F(ConnectionTest, MissingPrinterPortAnswersAsExit) {
  ::setenv("ZVXLAB_LPT1", (Dir() / "no-such-device").c_str(), 1);
  transport::Record(9);
  EXPECT_EQ(OpenPort(1), -1001);
  EXPECT_EQ(GetErrState(), 9);
  ::unsetenv("ZVXLAB_LPT1");
}
#endif

// The watcher's two ways out while the connection stays open.
class WatchTest : public test::CaptureTest {
 protected:
  // Clicks a control of the watch window and waits until the window is gone.
  void Click(int id) {
    const transport::Connection& c = transport::Conn();
    os::Api().PostCommand(c.dialog->GetWindow(), id);
    ASSERT_EQ(os::Api().WaitForSingleObject(c.closedEvent, 10000), os::kWaitObject0);
  }
};

TEST_F(WatchTest, CancelFailsEverySendUntilCloseAndOpen) {
  Click(os::kWatchCancelButtonId);
  EXPECT_FALSE(transport::Conn().dialog->WindowExists());
  EXPECT_EQ(transport::SendBuffer(), -1020);
  EXPECT_EQ(ZVX_ClearBuffer(), -3047);
  EXPECT_EQ(GetErrState(), -3047);
  EXPECT_EQ(ZVX_ClearBuffer(), -3047);
  const auto start = std::chrono::steady_clock::now();
  ClosePort();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ASSERT_EQ(OpenPort(0), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  EXPECT_SAME_BYTES(Sent(), "N\r\n");
}

// Esc (IDCANCEL) and OK (IDOK, Enter) end the watcher without aborting.
TEST_F(WatchTest, EscAndOkEndTheWatcherWithoutAborting) {
  for (const int id : {os::kIdCancel, os::kIdOk}) {
    SCOPED_TRACE(id);
    if (id == os::kIdOk) {
      ASSERT_EQ(OpenPort(0), 0);
    }
    Click(id);
    EXPECT_FALSE(transport::Conn().abort.load());
    EXPECT_EQ(ZVX_ClearBuffer(), 0);
    EXPECT_EQ(GetErrState(), 0);
    const auto start = std::chrono::steady_clock::now();
    ClosePort();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_SAME_BYTES(test::ReadFileBytes(Dir() / "PBuffi.txt"), "N\r\n");
  }
}

#if !defined(_WIN32)
TEST_F(WatchTest, RequestAbortExportPlaysTheCancelButton) {
  RequestAbort();
  EXPECT_EQ(ZVX_ClearBuffer(), -3047);
  ASSERT_EQ(os::Api().WaitForSingleObject(transport::Conn().closedEvent, 10000), os::kWaitObject0);
  ClosePort();
  EXPECT_SAME_BYTES(test::ReadFileBytes(Dir() / "PBuffi.txt"), "");
}
#endif

}  // namespace
}  // namespace zvx
