// A serial port opened on a pseudo-terminal: the line settings OpenPort gives
// it, the serial set-up failures, and a printer that takes no data.
#include <gtest/gtest.h>

#if !defined(_WIN32)

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "os/fault.h"
#include "support/capture.h"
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
    char name[256];
    ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    slaveName_ = name;
    ::setenv("ZVXLAB_COM1", name, 1);
  }
  void TearDown() override {
    ClosePort();
    ::unsetenv("ZVXLAB_COM1");
    ::close(slave_);
    ::close(master_);
    TempDirTest::TearDown();
  }
  // What the printer received so far.
  std::string Received() {
    std::string got;
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    char buf[4096];
    for (ssize_t n; (n = ::read(master_, buf, sizeof buf)) > 0;) got.append(buf, n);
    return got;
  }
  termios Line() {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
  }

  int master_ = -1;
  int slave_ = -1;
  std::string slaveName_;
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
  // Fill the line until it takes nothing more.
  int filler = ::open(slaveName_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
  ASSERT_GE(filler, 0);
  const std::string chunk(4096, 'f');
  for (int idle = 0; idle < 5;) {  // until it stays full for a while
    if (::write(filler, chunk.data(), chunk.size()) > 0) {
      idle = 0;
    } else {
      ++idle;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ::close(filler);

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
