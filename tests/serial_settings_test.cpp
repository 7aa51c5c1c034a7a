// SetPCComPort end to end on a pseudo-terminal: the library opens the slave as
// COM1, the test is the printer on the master and reads the line settings.
// Also the ports that are no serial line, and a printer that stops reading.
#include <gtest/gtest.h>

#include <chrono>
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

// The printer's end of a pseudo-terminal, its slave opened as COM1.
class PtySerialTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    char name[256] = {};
    ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    ASSERT_EQ(::setenv("ZVXLAB_COM1", name, 1), 0);
    ASSERT_EQ(OpenPort(4), 0);
  }
  void TearDown() override {
    ClosePort();
    ::unsetenv("ZVXLAB_COM1");
    ::close(slave_);
    ::close(master_);
    TempDirTest::TearDown();
  }
  // The line settings (on Linux the master reports the slave's).
  termios Line() const {
    termios t{};
    EXPECT_EQ(::tcgetattr(master_, &t), 0);
    return t;
  }
  std::string ReadMaster(std::size_t n) const {
    std::string got;
    char buf[4096];
    while (got.size() < n) {
      const ssize_t r = ::read(master_, buf, sizeof buf);
      if (r <= 0) break;
      got.append(buf, static_cast<std::size_t>(r));
    }
    return got;
  }

  int master_ = -1;
  int slave_ = -1;
};

void ExpectLine(const termios& t, speed_t speed, bool handshaking) {
  EXPECT_EQ(cfgetospeed(&t), speed);
  EXPECT_EQ(cfgetispeed(&t), speed);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
  EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, handshaking);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);  // raw: bytes go out unchanged
}

TEST_F(PtySerialTest, SwitchesRateAndHandshakingAndBack) {
  const termios opened = Line();
  ExpectLine(opened, B9600, false);
  transport::Record(7);
  for (int on : {1, 5, -1}) {
    SCOPED_TRACE(on);
    ASSERT_EQ(SetPCComPort(19200, on), 0);
    ExpectLine(Line(), B19200, true);
    ASSERT_EQ(SetPCComPort(9600, 0), 0);
    const termios back = Line();
    ExpectLine(back, B9600, false);
    EXPECT_EQ(back.c_cflag, opened.c_cflag);
    EXPECT_EQ(back.c_iflag, opened.c_iflag);
    EXPECT_EQ(back.c_lflag, opened.c_lflag);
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
  EXPECT_EQ(ReadMaster(bytes.size()), bytes);
}

TEST_F(PtySerialTest, RateTheDeviceRefuses) {
  ASSERT_EQ(SetPCComPort(19200, 1), 0);
  transport::Record(7);
  for (int baud : {12345, 0, -9600}) {
    SCOPED_TRACE(baud);
    EXPECT_EQ(SetPCComPort(baud, 0), -3100);
    ExpectLine(Line(), B19200, true);  // the line keeps its settings
  }
  EXPECT_EQ(GetErrState(), 7);
}

// A printer that stops reading: the pty's buffer is full, the send waits
// (each write up to its time-out, 2 ms per byte plus 2 s) until RequestAbort
// from another thread ends it with what went out.
TEST_F(PtySerialTest, StuckPrinterEndsOnRequestAbort) {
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
