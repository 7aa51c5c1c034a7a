// A serial port opened on a pseudo-terminal: the line settings OpenPort gives
// it, the serial set-up failures, and a printer that takes no data.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "os/fault.h"
#include "support/capture.h"
#include "support/pty.h"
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
  EXPECT_EQ(Received(), "N\r\n");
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

}  // namespace
}  // namespace zvx

#endif
