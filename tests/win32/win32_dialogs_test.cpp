// The transfer-watch and open-retry dialogs as real windows, driven by the
// messages a user's clicks and keys produce.

#include <windows.h>
// after windows.h
#include <gtest/gtest.h>
#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <set>
#include <string>

#include "fault/fault.h"
#include "support/capture.h"
#include "support/case_name.h"
#include "support/same_bytes.h"
#include "support/wait.h"
#include "support/watch_dialog.h"
#include "transport/connection.h"
#include "transport/send.h"
#include "watch/retry_dialog.h"
#include "watch/watch_dialog.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::WaitFor;

HWND WatchWindow() {
  watch::WatchDialog* d = test::CurrentWatchDialog();
  return d ? reinterpret_cast<HWND>(d->GetWindow()) : nullptr;
}

HWND VisibleRetryWindow() {
  HWND w = reinterpret_cast<HWND>(watch::TheRetryDialog().GetWindow());
  return w && ::IsWindowVisible(w) ? w : nullptr;
}

struct DialogSearch {
  int id;
  HWND found;
};

BOOL CALLBACK MatchDialog(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<DialogSearch*>(p);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(w, &pid);
  if (pid != ::GetCurrentProcessId() || !::GetDlgItem(w, s->id)) return TRUE;
  s->found = w;
  return FALSE;
}

// The top-level window of this process that holds control `id`, if any.
HWND FindDialogWith(int id) {
  DialogSearch search{id, nullptr};
  ::EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool IsCentredOnScreen(HWND w) {
  RECT r{};
  ::GetWindowRect(w, &r);
  const int dx = (r.left + r.right) - ::GetSystemMetrics(SM_CXSCREEN);
  const int dy = (r.top + r.bottom) - ::GetSystemMetrics(SM_CYSCREEN);
  return r.left > 0 && r.top > 0 && dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1;
}

std::wstring TextOf(HWND w) {
  wchar_t text[256] = {};
  ::GetWindowTextW(w, text, 256);
  return text;
}

HWND FocusOf(HWND w) {
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  ::GetGUIThreadInfo(::GetWindowThreadProcessId(w, nullptr), &info);
  return info.hwndFocus;
}

// What a mouse click on the button does, delivered to the real control.
void Click(HWND dialog, int id) { ::SendMessageW(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// The key goes to the focused control; with another program's window active
// (tests run side by side on one display) the dialog has none, and the key is
// given to the Cancel button, which has the focus whenever the dialog is active.
void PressEsc(HWND dialog) {
  HWND focus = FocusOf(dialog);
  if (!focus) focus = ::GetDlgItem(dialog, 1000);
  ::PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 1);
  ::PostMessageW(focus, WM_KEYUP, VK_ESCAPE, 0xC0000001);
}

int ThreadsOfThisProcess() {
  HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 e{};
  e.dwSize = sizeof(e);
  int n = 0;
  for (BOOL ok = ::Thread32First(snap, &e); ok; ok = ::Thread32Next(snap, &e)) {
    if (e.th32OwnerProcessID == ::GetCurrentProcessId()) ++n;
  }
  ::CloseHandle(snap);
  return n;
}

bool IsSet(os::Handle event) {
  return ::WaitForSingleObject(reinterpret_cast<HANDLE>(event), 0) == WAIT_OBJECT_0;
}

class WatchDialogTest : public test::TempDirTest {
 protected:
  std::string Captured() { return test::ReadFileBytes(Dir() / "PBuffi.txt"); }
};

TEST_F(WatchDialogTest, OpenPortReturnsAfterFirstTickWithWindowShownCentred) {
  const auto start = Clock::now();
  ASSERT_EQ(OpenPort(0), 0);
  EXPECT_GE(Clock::now() - start, 100ms);
  EXPECT_TRUE(IsSet(transport::Conn().readyEvent));
  HWND w = WatchWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(::IsWindowVisible(w));
  EXPECT_TRUE(IsCentredOnScreen(w));
  EXPECT_NE(::GetWindowThreadProcessId(w, nullptr), ::GetCurrentThreadId());
  EXPECT_EQ(::GetWindow(w, GW_OWNER), nullptr);
  EXPECT_EQ(TextOf(::GetDlgItem(w, 1000)), L"取消(&C)");
}

TEST_F(WatchDialogTest, CancelEndsWindowAndFailsEverySendUntilReopen) {
  ASSERT_EQ(OpenPort(0), 0);
  HWND w = WatchWindow();
  ASSERT_NE(w, nullptr);
  Click(w, 1000);
  EXPECT_TRUE(WaitFor([&] { return !::IsWindow(w); }));
  EXPECT_TRUE(IsSet(transport::Conn().closedEvent));
  EXPECT_EQ(ZVX_ClearBuffer(), -3047);
  EXPECT_EQ(GetErrState(), -3047);
  EXPECT_EQ(ZVX_ClearBuffer(), -3047);
  ClosePort();
  EXPECT_SAME_BYTES(Captured(), "");

  ASSERT_EQ(OpenPort(0), 0);
  EXPECT_TRUE(::IsWindowVisible(WatchWindow()));
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  ClosePort();
  EXPECT_SAME_BYTES(Captured(), "N\r\n");
}

struct EndWithoutAbort {
  const char* name;
  void (*end)(HWND dialog);
};

void PrintTo(const EndWithoutAbort& e, std::ostream* os) { *os << e.name; }

class WatchDialogEndTest : public WatchDialogTest,
                           public ::testing::WithParamInterface<EndWithoutAbort> {};

TEST_P(WatchDialogEndTest, EndsWindowAndSendsStillWork) {
  ASSERT_EQ(OpenPort(0), 0);
  HWND w = WatchWindow();
  ASSERT_NE(w, nullptr);
  GetParam().end(w);
  EXPECT_TRUE(WaitFor([&] { return !::IsWindow(w); }));
  EXPECT_TRUE(IsSet(transport::Conn().closedEvent));
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  EXPECT_EQ(GetErrState(), 0);
  ClosePort();  // nothing left to wait for
  EXPECT_SAME_BYTES(Captured(), "N\r\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, WatchDialogEndTest,
                         ::testing::Values(EndWithoutAbort{"Esc", PressEsc},
                                           EndWithoutAbort{"UserClose",
                                                           [](HWND w) {
                                                             ::SendMessageW(
                                                                 w, os::kUserCloseMessage, 0, 0);
                                                           }}),
                         test::NamedBy<&EndWithoutAbort::name>{});

TEST_F(WatchDialogTest, ClosePortEndsWindowAndThread) {
  ASSERT_EQ(OpenPort(0), 0);  // the system's own threads are up from now on
  ClosePort();
  const int before = ThreadsOfThisProcess();
  ASSERT_EQ(OpenPort(0), 0);
  HWND w = WatchWindow();
  EXPECT_EQ(ThreadsOfThisProcess(), before + 1);
  ClosePort();
  EXPECT_FALSE(::IsWindow(w));
  EXPECT_EQ(test::CurrentWatchDialog(), nullptr);
  EXPECT_EQ(ThreadsOfThisProcess(), before);
}

TEST_F(WatchDialogTest, CancelBeforeFirstTickFailsOpen) {
  os::FaultInjector faults;
  faults.InjectAlways(os::Op::kSetTimer);  // the first tick never comes
  auto user = std::async(std::launch::async, [] {
    HWND w = nullptr;
    WaitFor([&] { return (w = FindDialogWith(1000)) && ::IsWindowVisible(w); });
    if (w) Click(w, 1000);
    return w != nullptr;
  });
  EXPECT_EQ(OpenPort(0), -1028);
  EXPECT_TRUE(user.get());
  EXPECT_EQ(GetErrState(), -1);
  EXPECT_FALSE(transport::IsPortOpen());
  EXPECT_EQ(faults.LiveHandles(), 0);
  EXPECT_EQ(faults.LiveBlocks(), 0);
}

class RetryDialogTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    HANDLE lpt = ::CreateFileA("LPT1", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (lpt != INVALID_HANDLE_VALUE) {
      ::CloseHandle(lpt);
      GTEST_SKIP() << "this machine has an LPT1";
    }
  }
};

TEST_F(RetryDialogTest, ExitGivesUp) {
  auto user = std::async(std::launch::async, [] {
    HWND w = nullptr;
    WaitFor([&] { return (w = VisibleRetryWindow()) != nullptr; });
    if (!w) return std::wstring(L"no retry window");
    std::wstring seen = TextOf(::GetDlgItem(w, IDCANCEL));
    if (!IsCentredOnScreen(w)) seen += L" (not centred)";
    Click(w, IDCANCEL);
    return seen;
  });
  const int before = GetErrState();
  EXPECT_EQ(OpenPort(1), -1001);
  EXPECT_EQ(user.get(), L"退出(&E)");
  EXPECT_EQ(GetErrState(), before);
  EXPECT_FALSE(transport::IsPortOpen());
  EXPECT_FALSE(watch::TheRetryDialog().WindowExists());
}

TEST_F(RetryDialogTest, RetriesEveryTwoSecondsUntilPortOpens) {
  os::FaultInjector faults;
  faults.Inject(os::Op::kOpenPort, 1);
  faults.Inject(os::Op::kOpenPort, 2);
  std::atomic<bool> done{false};
  auto watcher = std::async(std::launch::async, [&] {
    std::set<HWND> seen;
    while (!done.load()) {
      if (HWND w = VisibleRetryWindow()) seen.insert(w);
      ::Sleep(10);
    }
    return seen.size();
  });
  const auto start = Clock::now();
  EXPECT_EQ(OpenPort(0), 0);
  EXPECT_GE(Clock::now() - start, 4000ms);
  done.store(true);
  EXPECT_EQ(watcher.get(), 2u);
  EXPECT_EQ(faults.Calls(os::Op::kOpenPort), 3);
  EXPECT_EQ(faults.Calls(os::Op::kRunModalDialog), 3);  // two retries, then the watch dialog
  EXPECT_TRUE(::IsWindowVisible(WatchWindow()));
}

// A program's timer calls OpenPort while the retry dialog of its first call is
// up (the dialog's loop dispatches it); another thread calls it too. Each
// makes one plain attempt with no prompt of its own: a bad number is -1005,
// a port that does not open -1001 at once, a free one opens. The other
// exports run meanwhile, and Exit ends the first call, leaving the
// connection the nested call made.
int g_nestedBad = 0;
int g_nestedMissing = 0;
int g_nestedOpened = 1;
int g_nestedClear = 1;
std::atomic<bool> g_nestedDone{false};
void CALLBACK OpenFromTimer(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  g_nestedBad = OpenPort(7);
  g_nestedMissing = OpenPort(1);
  g_nestedOpened = OpenPort(0);
  g_nestedClear = ZVX_ClearBuffer();
  g_nestedDone.store(true);
}

TEST_F(RetryDialogTest, OpenPortWhileTheRetryDialogIsUpMakesOnePlainAttempt) {
  g_nestedDone.store(false);
  ASSERT_NE(::SetTimer(nullptr, 0, 300, OpenFromTimer), 0u);
  auto user = std::async(std::launch::async, [] {
    HWND w = nullptr;
    WaitFor([&] { return (w = VisibleRetryWindow()) != nullptr; });
    WaitFor([] { return g_nestedDone.load(); });
    const auto start = Clock::now();
    const int other = OpenPort(0);
    const bool atOnce = Clock::now() - start < 1500ms;  // not after a retry prompt
    if (w) Click(w, IDCANCEL);
    return other == -4000 && atOnce;
  });
  EXPECT_EQ(OpenPort(1), -1001);
  EXPECT_TRUE(user.get());
  EXPECT_EQ(g_nestedBad, -1005);
  EXPECT_EQ(g_nestedMissing, -1001);
  EXPECT_EQ(g_nestedOpened, 0);
  EXPECT_EQ(g_nestedClear, 0);
  EXPECT_TRUE(transport::IsPortOpen());
  ClosePort();
  EXPECT_EQ(FindDialogWith(1000), nullptr);  // no orphan watch window
  ASSERT_EQ(OpenPort(0), 0);                 // nor a capture file still held
}

// A retry dialog that cannot be made (no desktop) answers as Exit.
TEST_F(RetryDialogTest, RetryDialogThatCannotBeMadeGivesUp) {
  os::FaultInjector faults;
  os::Fault noWindow;
  noWindow.value = -1;
  faults.Inject(os::Op::kRunModalDialog, 1, noWindow);
  EXPECT_EQ(OpenPort(1), -1001);
  EXPECT_EQ(faults.Calls(os::Op::kOpenPort), 1);
  EXPECT_EQ(faults.Calls(os::Op::kRunModalDialog), 1);
}

}  // namespace
}  // namespace zvx
