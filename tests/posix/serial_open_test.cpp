// A serial port opened on a pseudo-terminal: the line settings OpenPort gives
// it, the serial set-up failures, and a printer that takes no data.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "fault/fault.h"
#include "support/capture.h"
#include "support/posix/pty.h"
#include "support/same_bytes.h"
#include "transport/connection.h"
#include "transport/send.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using os::FaultInjector;
using os::Op;

// COM1 as the slave side of a pseudo-terminal; the test holds the master.
class SerialOpenTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_FALSE(pty_.Name().empty());
    ::setenv("ZVXLAB_COM1", pty_.Name().c_str(), 1);
  }
  void TearDown() override {
    ClosePort();
    ::unsetenv("ZVXLAB_COM1");
    TempDirTest::TearDown();
  }
  std::string Received() { return pty_.Received(); }
  termios Line() {
    termios t{};
    ::tcgetattr(pty_.Slave(), &t);
    return t;
  }

  test::Pty pty_;
};

TEST_F(SerialOpenTest, OpensAt9600EightNoneOneWithoutHandshaking) {
  ASSERT_EQ(OpenPort(4), 0);
  const termios t = Line();
  EXPECT_EQ(cfgetospeed(&t), B9600);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);  // raw: bytes go out unchanged
  os::CommTimeouts timeouts{};
  ASSERT_EQ(os::Api().GetCommTimeouts(transport::Conn().port, &timeouts), 0u);
  EXPECT_EQ(timeouts.WriteTotalTimeoutMultiplier, 2u);
  EXPECT_EQ(timeouts.WriteTotalTimeoutConstant, 2000u);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  EXPECT_SAME_BYTES(Received(), "N\r\n");
}

TEST_F(SerialOpenTest, SetUpFailuresCloseThePortAndLeaveTheRegister) {
  const struct {
    Op op;
    int code;
  } kCases[] = {{Op::kGetCommState, -1010},
                {Op::kSetCommState, -1011},
                {Op::kGetCommTimeouts, -1012},
                {Op::kSetCommTimeouts, -1013}};
  for (const auto& c : kCases) {
    transport::Record(42);
    {
      FaultInjector inject;
      inject.Inject(c.op, 1);
      EXPECT_EQ(OpenPort(4), c.code);
      EXPECT_EQ(GetErrState(), 42);
      EXPECT_EQ(inject.LiveHandles(), 0);
      EXPECT_EQ(inject.LiveBlocks(), 0);
    }
    ASSERT_EQ(OpenPort(4), 0);  // a new open follows at once
    ClosePort();
  }
}

TEST_F(SerialOpenTest, PrinterThatTakesNoDataIsCancelledCleanly) {
  ASSERT_EQ(OpenPort(4), 0);
  pty_.Fill();

  std::thread cancel([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RequestAbort();
  });
  EXPECT_EQ(ZVX_ClearBuffer(), -3047);
  cancel.join();
  EXPECT_EQ(GetErrState(), -3047);
  EXPECT_EQ(ZVX_ClearBuffer(), -3047);  // and every later send, at once
  const std::string got = Received();
  EXPECT_EQ(got.find('N'), std::string::npos);
}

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

// Rates the line cannot run (the pty of the Wine prefix takes any rate, so
// this runs on Linux only).
TEST_F(SerialOpenTest, RateTheDeviceRefuses) {
  ASSERT_EQ(OpenPort(4), 0);
  ASSERT_EQ(SetPCComPort(19200, 1), 0);
  transport::Record(7);
  for (int baud : {12345, 0, -9600}) {
    SCOPED_TRACE(baud);
    EXPECT_EQ(SetPCComPort(baud, 0), -3100);
  }
  const termios t = Line();  // the line keeps its settings
  EXPECT_EQ(cfgetospeed(&t), B19200);
  EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(GetErrState(), 7);
}

// A printer that stops reading: the pty's buffer is full, nothing of the
// send goes out, and it waits until RequestAbort from another thread ends it.
TEST_F(SerialOpenTest, StuckPrinterEndsOnRequestAbort) {
  ASSERT_EQ(OpenPort(4), 0);
  pty_.Fill();
  std::thread cancel([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RequestAbort();
  });
  const auto start = std::chrono::steady_clock::now();
  const int result = Pulse("ABCDE", 5, 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  cancel.join();
  EXPECT_EQ(result, -1020);
  EXPECT_EQ(GetErrState(), result);
  EXPECT_GE(waited, std::chrono::milliseconds(300));  // it did wait for the printer
  EXPECT_EQ(Pulse("A", 1, 0), -1020);                 // and every later send fails
}

}  // namespace
}  // namespace zvx
