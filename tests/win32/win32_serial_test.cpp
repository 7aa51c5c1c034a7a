// COM1 end to end: in the test prefix it is a pseudo-terminal whose other end
// (tests/wine/ptyhold.py) publishes the line settings it sees and logs every
// byte that arrives.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "support/build_dir.h"
#include "support/capture.h"
#include "support/same_bytes.h"
#include "support/wait.h"
#include "support/watch_dialog.h"
#include "transport/connection.h"
#include "transport/send.h"
#include "watch/watch_dialog.h"
#include "zvxlab.h"

namespace zvx {
namespace {

namespace fs = std::filesystem;
using test::InBuildDir;
using test::WaitFor;

constexpr char kOpenedLine[] =
    "speed=9600 csize=8 parenb=0 cstopb=0 crtscts=0 ixon=0 opost=0 icanon=0 echo=0\n";

// Sets the line to something far from what OpenPort sets, straight through
// the system, so that the test sees OpenPort's own settings arrive.
bool ScrambleLine() {
  HANDLE h =
      ::CreateFileA("COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DCB d{};
  d.DCBlength = sizeof(d);
  bool ok = ::GetCommState(h, &d);
  d.BaudRate = 19200;
  d.StopBits = TWOSTOPBITS;
  d.fOutxCtsFlow = 1;
  d.fRtsControl = RTS_CONTROL_HANDSHAKE;
  ok = ok && ::SetCommState(h, &d);
  if (!ok) std::printf("COM1 line not changed: error %lu\n", ::GetLastError());
  ::CloseHandle(h);
  return ok;
}

class SerialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    line_ = InBuildDir("com1-termios.txt");
    received_ = InBuildDir("com1-rx.bin");
    if (line_.empty() || !fs::exists(line_)) GTEST_SKIP() << "COM1 is not the test's pty";
    ASSERT_TRUE(ScrambleLine());
    ASSERT_TRUE(WaitFor([&] { return LineSettings().starts_with("speed=19200 "); }))
        << LineSettings();
    start_ = test::ReadFileBytes(received_).size();
  }
  void TearDown() override { ClosePort(); }

  std::string LineSettings() const { return test::ReadFileBytes(line_); }

  // While held, the other end reads nothing: a printer that takes no data.
  void Hold(bool on) const {
    fs::path hold = received_;
    hold += ".hold";
    if (on) {
      test::WriteFileBytes(hold, "");
      ::Sleep(200);  // the other end looks every 50 ms
    } else {
      fs::remove(hold);
    }
  }

  // The bytes that arrived since SetUp, once there are at least `n`.
  std::string Received(std::size_t n) const {
    std::string all;
    WaitFor([&] {
      all = test::ReadFileBytes(received_);
      return all.size() >= start_ + n;
    });
    return all.substr(std::min(start_, all.size()));
  }

 private:
  fs::path line_;
  fs::path received_;
  std::size_t start_ = 0;
};

TEST_F(SerialTest, OpensAt9600EightNoneOneWithoutHandshaking) {
  ASSERT_EQ(OpenPort(4), 0);
  EXPECT_TRUE(WaitFor([&] { return LineSettings() == kOpenedLine; })) << LineSettings();
  COMMTIMEOUTS t{};
  ASSERT_TRUE(::GetCommTimeouts(reinterpret_cast<HANDLE>(transport::Conn().port), &t));
  EXPECT_EQ(t.ReadIntervalTimeout, 0u);
  EXPECT_EQ(t.ReadTotalTimeoutMultiplier, 0u);
  EXPECT_EQ(t.ReadTotalTimeoutConstant, 0u);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 2u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 2000u);
}

TEST_F(SerialTest, BytesArriveUnchanged) {
  ASSERT_EQ(OpenPort(4), 0);
  std::string every(256, '\0');
  for (int i = 0; i < 256; ++i) every[i] = static_cast<char>(i);
  transport::Connection& c = transport::Conn();
  std::memcpy(c.commandBuffer, every.data(), every.size());
  c.sendLength = static_cast<int>(every.size());
  EXPECT_EQ(transport::SendBuffer(), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  const std::string expected = every + "N\r\n";
  EXPECT_SAME_BYTES(Received(expected.size()), expected);
}

// A printer that stops reading: the send waits at its write time-outs until
// Cancel is clicked, then ends with minus the bytes of that send written (or
// -1020), and every later send fails at once.
TEST_F(SerialTest, StuckPrinterEndsOnCancel) {
  ASSERT_EQ(OpenPort(4), 0);
  Hold(true);
  const std::string block(1024, 'x');  // each write waits at most 2 x 1024 + 2000 ms
  std::atomic<DWORD> sendStarted{0};
  std::atomic<bool> done{false};
  std::thread cancel([&] {
    // Clicks Cancel once one send has been waiting for half a second.
    while (!done) {
      const DWORD started = sendStarted;
      if (started && ::GetTickCount() - started > 500) {
        HWND w = reinterpret_cast<HWND>(test::CurrentWatchDialog()->GetWindow());
        ::PostMessageW(::GetDlgItem(w, os::kWatchCancelButtonId), BM_CLICK, 0, 0);
        return;
      }
      ::Sleep(20);
    }
  });
  int result = 0;
  for (int i = 0; i < 200 && result == 0; ++i) {
    sendStarted = ::GetTickCount() | 1;
    result = Pulse(block.data(), static_cast<int>(block.size()), 0);
  }
  done = true;
  cancel.join();
  Hold(false);
  EXPECT_TRUE(result == -1020 || (result < 0 && result > -1024)) << result;
  EXPECT_EQ(GetErrState(), result);
  EXPECT_EQ(Pulse(block.data(), 4, 0), -1020);
}

}  // namespace
}  // namespace zvx
