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
#include "support/com1_printer.h"
#include "support/same_bytes.h"
#include "support/wait.h"
#include "transport/connection.h"
#include "transport/send.h"
#include "zvxlab.h"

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

// The line settings as the printer's end sees them (test::Com1Printer).
constexpr char kLine9600[] =
    "speed=9600 csize=8 parenb=0 cstopb=0 crtscts=0 ixon=0 opost=0 icanon=0 echo=0\n";
constexpr char kLine19200Handshaking[] =
    "speed=19200 csize=8 parenb=0 cstopb=0 crtscts=1 ixon=0 opost=0 icanon=0 echo=0\n";

class SerialLineTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (!printer_.Available()) GTEST_SKIP() << "COM1 is not the test's pty";
    ASSERT_EQ(OpenPort(4), 0);
  }
  void TearDown() override {
    ClosePort();
    TempDirTest::TearDown();
  }

  // True once the line settings are `want` (the holder publishes them a
  // little later); else the last ones seen go to the failure message.
  ::testing::AssertionResult LineIs(const std::string& want) {
    std::string seen;
    if (test::WaitFor([&] { return (seen = printer_.Line()) == want; }, std::chrono::seconds(3))) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "line settings " << seen;
  }
  std::string Received(std::size_t n) { return printer_.Received(n); }

  test::Com1Printer printer_;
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
  EXPECT_SAME_BYTES(Received(bytes.size()), bytes);
}

}  // namespace
}  // namespace zvx
