// SetPCComPort end to end on a pseudo-terminal: the library opens the slave as
// COM1, the test is the printer on the master and reads the line settings.
// Also the ports that are no serial line, and a printer that stops reading.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/capture.h"
#include "transport/connection.h"
#include "transport/send.h"
#include "zvxlab.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace zvx {
namespace {

TEST(SerialSettingsClosedTest, NoPortLeavesRegister) {
  const int before = GetErrState();
  EXPECT_EQ(SetPCComPort(9600, 0), -3249);
  EXPECT_EQ(GetErrState(), before);
}

class NotSerialTest : public test::CaptureTest {};

TEST_F(NotSerialTest, CaptureFileRefusesTheSettings) {
  transport::Record(7);
  EXPECT_EQ(SetPCComPort(9600, 0), -3100);
  EXPECT_EQ(SetPCComPort(19200, 1), -3100);
  EXPECT_EQ(GetErrState(), 7);
}

#if !defined(_WIN32)
// A character device that is no serial line stands in for a printer port.
TEST(NotSerialDeviceTest, PrinterPortRefusesTheSettings) {
  ASSERT_EQ(::setenv("ZVXLAB_LPT1", "/dev/null", 1), 0);
  ASSERT_EQ(OpenPort(1), 0);
  transport::Record(7);
  EXPECT_EQ(SetPCComPort(9600, 0), -3100);
  EXPECT_EQ(GetErrState(), 7);
  ClosePort();
  ::unsetenv("ZVXLAB_LPT1");
}
#endif

// The line settings as the printer's end sees them.
constexpr char kLine9600[] =
    "speed=9600 csize=8 parenb=0 cstopb=0 crtscts=0 ixon=0 opost=0 icanon=0 echo=0\n";
constexpr char kLine19200Handshaking[] =
    "speed=19200 csize=8 parenb=0 cstopb=0 crtscts=1 ixon=0 opost=0 icanon=0 echo=0\n";

// The printer's end of COM1, a pseudo-terminal. Linux: made here, its slave
// given to the library as COM1, its line settings read from the master.
// Windows (the Wine test prefix): COM1 is the pty of tests/wine/ptyhold.py,
// which publishes the line settings and logs what arrives in files of the
// build directory.
class SerialLineTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
#if defined(_WIN32)
    line_ = InBuildDir("com1-termios.txt");
    received_ = InBuildDir("com1-rx.bin");
    if (line_.empty() || !std::filesystem::exists(line_)) {
      GTEST_SKIP() << "COM1 is not the test's pty";
    }
    start_ = test::ReadFileBytes(received_).size();
#else
    char name[256] = {};
    ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    ASSERT_EQ(::setenv("ZVXLAB_COM1", name, 1), 0);
#endif
    ASSERT_EQ(OpenPort(4), 0);
  }
  void TearDown() override {
    ClosePort();
#if !defined(_WIN32)
    ::unsetenv("ZVXLAB_COM1");
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
#endif
    TempDirTest::TearDown();
  }

  // True once the line settings are `want` (the holder publishes them a
  // little later); else the last ones seen go to the failure message.
  ::testing::AssertionResult LineIs(const std::string& want) {
    std::string seen;
    for (int i = 0; i < 300; ++i) {
      if ((seen = Line()) == want) return ::testing::AssertionSuccess();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ::testing::AssertionFailure() << "line settings " << seen;
  }

  // The bytes that arrived since SetUp, once there are `n`.
  std::string Received(std::size_t n) {
    std::string got;
#if defined(_WIN32)
    for (int i = 0; i < 300 && got.size() < n; ++i) {
      const std::string all = test::ReadFileBytes(received_);
      got = all.substr(std::min(start_, all.size()));
      if (got.size() < n) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
#else
    char buf[4096];
    while (got.size() < n) {
      const ssize_t r = ::read(master_, buf, sizeof buf);
      if (r <= 0) break;
      got.append(buf, static_cast<std::size_t>(r));
    }
#endif
    return got;
  }

#if defined(_WIN32)
  // A file of the build directory (a Unix path) as this process names it.
  static std::filesystem::path InBuildDir(const char* name) {
    const char* build = std::getenv("ZVX_BUILD_DIR");
    if (!build) return {};
    std::string path = std::string("Z:") + build + "/" + name;
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
  }
  std::string Line() const { return test::ReadFileBytes(line_); }

  std::filesystem::path line_;
  std::filesystem::path received_;
  std::size_t start_ = 0;
#else
  std::string Line() const {
    termios t{};
    if (::tcgetattr(master_, &t) != 0) return "tcgetattr failed";
    char text[160];
    const int bits[] = {5, 6, 7, 8};
    std::snprintf(text, sizeof text,
                  "speed=%d csize=%d parenb=%d cstopb=%d crtscts=%d ixon=%d opost=%d icanon=%d "
                  "echo=%d\n",
                  SpeedOf(cfgetospeed(&t)), bits[(t.c_cflag & CSIZE) >> 4],
                  (t.c_cflag & PARENB) != 0, (t.c_cflag & CSTOPB) != 0, (t.c_cflag & CRTSCTS) != 0,
                  (t.c_iflag & IXON) != 0, (t.c_oflag & OPOST) != 0, (t.c_lflag & ICANON) != 0,
                  (t.c_lflag & ECHO) != 0);
    return text;
  }
  static int SpeedOf(speed_t s) {
    struct Row {
      speed_t speed;
      int baud;
    };
    constexpr Row kRows[] = {{B9600, 9600}, {B19200, 19200}, {B38400, 38400}, {B115200, 115200}};
    for (const Row& r : kRows) {
      if (r.speed == s) return r.baud;
    }
    return -1;
  }

  int master_ = -1;
  int slave_ = -1;
#endif
};

TEST_F(SerialLineTest, SwitchesRateAndHandshakingAndBack) {
  ASSERT_TRUE(LineIs(kLine9600));
  transport::Record(7);
  for (int on : {1, 5, -1}) {
    SCOPED_TRACE(on);
    ASSERT_EQ(SetPCComPort(19200, on), 0);
    EXPECT_TRUE(LineIs(kLine19200Handshaking));
    ASSERT_EQ(SetPCComPort(9600, 0), 0);
    EXPECT_TRUE(LineIs(kLine9600));
  }
  EXPECT_EQ(GetErrState(), 7);
  // The write time-outs stay at what OpenPort set for 9600 baud.
  ASSERT_EQ(SetPCComPort(115200, 1), 0);
  os::CommTimeouts t{};
  ASSERT_EQ(os::Api().GetCommTimeouts(transport::Conn().port, &t), os::kErrSuccess);
  EXPECT_EQ(t.WriteTotalTimeoutMultiplier, 2u);
  EXPECT_EQ(t.WriteTotalTimeoutConstant, 2000u);

  const std::string bytes = std::string("HELLO\r\n\0\x11\x13\xff", 11);
  EXPECT_EQ(Pulse(bytes.data(), static_cast<int>(bytes.size()), 0), 0);
  EXPECT_EQ(Received(bytes.size()), bytes);
}

#if !defined(_WIN32)

// Rates the line cannot run (the pty of the Wine prefix takes any rate).
TEST_F(SerialLineTest, RateTheDeviceRefuses) {
  ASSERT_EQ(SetPCComPort(19200, 1), 0);
  ASSERT_TRUE(LineIs(kLine19200Handshaking));
  transport::Record(7);
  for (int baud : {12345, 0, -9600}) {
    SCOPED_TRACE(baud);
    EXPECT_EQ(SetPCComPort(baud, 0), -3100);
  }
  EXPECT_TRUE(LineIs(kLine19200Handshaking));  // the line keeps its settings
  EXPECT_EQ(GetErrState(), 7);
}

// A printer that stops reading: the pty's buffer is full, the send waits
// (each write up to its time-out, 2 ms per byte plus 2 s) until RequestAbort
// from another thread ends it with what went out.
TEST_F(SerialLineTest, StuckPrinterEndsOnRequestAbort) {
  ASSERT_EQ(::fcntl(slave_, F_SETFL, ::fcntl(slave_, F_GETFL) | O_NONBLOCK), 0);
  // The pty moves data on to the master's side in the background, so it is
  // full once it has taken nothing for a while.
  const std::string filler(4096, 'f');
  for (int idle = 0; idle < 5;) {
    bool took = false;
    while (::write(slave_, filler.data(), filler.size()) > 0) took = true;
    idle = took ? 0 : idle + 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::thread cancel([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RequestAbort();
  });
  const auto start = std::chrono::steady_clock::now();
  const int result = Pulse("ABCDE", 5, 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  cancel.join();
  EXPECT_TRUE(result == -1020 || (result < 0 && result > -5)) << result;
  EXPECT_EQ(GetErrState(), result);
  EXPECT_GE(waited, std::chrono::milliseconds(300));  // it did wait for the printer
  EXPECT_EQ(Pulse("A", 1, 0), -1020);                 // and every later send fails
}

#endif

}  // namespace
}  // namespace zvx
