// Printers on the network: a port redirected to tcp:// or socket:// reaches a
// listener on 127.0.0.1 with every byte in order, from a printer or a serial
// port name; a listener that stops reading is cancelled by RequestAbort and by
// the stall limit; a reset or close mid-job ends the send at once (-1029) and
// leaves the next connection usable; a refused connection fails OpenPort.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/cancel.h"
#include "support/capture.h"
#include "support/posix/env.h"
#include "support/posix/hang_guard.h"
#include "support/posix/probe.h"
#include "support/posix/tcp_listener.h"
#include "support/same_bytes.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using namespace std::chrono_literals;
using test::IsCancelResult;
using test::ScopedEnv;
using test::TcpListener;

// 10240 bytes holding every byte value.
std::string EveryByte() {
  std::string block(10240, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7 % 256);
  return block;
}

// Sends blocks until a send fails (the printer stopped taking them); returns
// that send's result.
int SendUntilFailure(const std::string& block) {
  for (int i = 0; i < 100000; ++i) {
    if (const int r = Pulse(block.data(), static_cast<int>(block.size()), 0); r != 0) return r;
  }
  return 0;
}

class TcpPortTest : public test::TempDirTest {};

TEST_F(TcpPortTest, BytesArriveExactlyFromEveryKindOfPortName) {
  struct Case {
    int port;
    const char* variable;
    const char* scheme;
    const char* tail;
    TcpListener::Mode mode;
  } kCases[] = {
      {1, "ZVXLAB_LPT1", "tcp://", "", TcpListener::Mode::kRead},
      // A printer that says something: the close still lets every byte out.
      {3, "ZVXLAB_LPT3", "socket://", "/?waiteof=false", TcpListener::Mode::kReply},
      {4, "ZVXLAB_COM1", "tcp://", "", TcpListener::Mode::kRead},
  };
  const std::string block = EveryByte();
  std::string file(3 << 20, '\0');
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 131 / 7);
  test::WriteFileBytes(Dir() / "job.prn", file);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.variable);
    TcpListener printer(c.mode);
    ScopedEnv target(c.variable, c.scheme + printer.Address() + c.tail);
    ASSERT_EQ(OpenPort(c.port), 0);
    if (c.port == 4) {  // a serial port name keeps its line settings
      EXPECT_EQ(SetPCComPort(19200, 1), 0);
      EXPECT_EQ(SetPCComPort(12345, 0), -3100);
    }
    EXPECT_EQ(ZVX_ClearBuffer(), 0);
    EXPECT_EQ(Pulse(block.data(), static_cast<int>(block.size()), 0), 0);
    EXPECT_EQ(OurSendFile("job.prn", 0), 0);
    ClosePort();  // at once: the last bytes still go out
    const std::string got = printer.Received();
    EXPECT_EQ(got.size(), 3 + block.size() + file.size());
    EXPECT_TRUE(got == "N\r\n" + block + file);
  }
}

TEST_F(TcpPortTest, PrinterThatStopsReadingIsCancelled) {
  const std::string block = EveryByte();
  for (const bool byStallLimit : {false, true}) {
    SCOPED_TRACE(byStallLimit ? "stall limit" : "RequestAbort");
    TcpListener printer(TcpListener::Mode::kStopReading);
    ScopedEnv target("ZVXLAB_LPT1", "tcp://" + printer.Address());
    ScopedEnv stall("ZVXLAB_STALL_SECONDS", byStallLimit ? "1" : "0");
    ASSERT_EQ(OpenPort(1), 0);
    std::thread user;
    if (!byStallLimit) {
      user = std::thread([] {
        std::this_thread::sleep_for(1500ms);
        RequestAbort();
      });
    }
    const int result = SendUntilFailure(block);
    if (user.joinable()) user.join();
    EXPECT_TRUE(IsCancelResult(result)) << result;
    EXPECT_EQ(GetErrState(), result);
    EXPECT_EQ(Pulse("N\r\n", 3, 0), -1020);  // every later send, at once
    ClosePort();
  }
}

// After a Cancel the close waits for nothing, also when the Cancel came
// after the last write had gone into the system's queue: the bytes still
// queued for a printer that reads nothing are not drained for 5 s.
TEST_F(TcpPortTest, CloseAfterCancelDoesNotDrain) {
  TcpListener printer(TcpListener::Mode::kStopReading);
  ScopedEnv target("ZVXLAB_LPT1", "tcp://" + printer.Address());
  ASSERT_EQ(OpenPort(1), 0);
  const std::string block = EveryByte();
  EXPECT_EQ(Pulse(block.data(), static_cast<int>(block.size()), 0), 0);  // queued, not read
  RequestAbort();
  const auto start = std::chrono::steady_clock::now();
  ClosePort();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
}

TEST_F(TcpPortTest, ResetMidJobFailsTheSendAndTheNextConnectionWorks) {
  ScopedEnv stall("ZVXLAB_STALL_SECONDS", "1");
  ScopedEnv log("ZVXLAB_LOG", (Dir() / "log").string());
  const std::string block = EveryByte();
  {
    TcpListener printer(TcpListener::Mode::kReset, 20000);
    ScopedEnv target("ZVXLAB_LPT1", "tcp://" + printer.Address());
    ASSERT_EQ(OpenPort(1), 0);
    const int result = SendUntilFailure(block);
    EXPECT_LT(result, 0);
    EXPECT_EQ(GetErrState(), result);
    ClosePort();
    EXPECT_EQ(printer.Received().size(), 20000u);
  }
  const std::string logged = test::ReadFileBytes(Dir() / "log");
  EXPECT_NE(logged.find(": Connection reset by peer\n"), std::string::npos) << logged;

  TcpListener printer;
  ScopedEnv target("ZVXLAB_LPT1", "tcp://" + printer.Address());
  ASSERT_EQ(OpenPort(1), 0);
  EXPECT_EQ(Pulse(block.data(), static_cast<int>(block.size()), 0), 0);
  ClosePort();
  EXPECT_SAME_BYTES(printer.Received(), block);
}

// A printer that resets or closes the connection part-way: the send ends at
// once with -1029, never as a Cancel and whatever the stall limit (0: none
// would end it), and so does every later send on it; a builder reports its
// send-failure code.
TEST_F(TcpPortTest, PeerThatResetsOrClosesEndsTheSendAtOnce) {
  ScopedEnv stall("ZVXLAB_STALL_SECONDS", "0");
  const std::string block = EveryByte();
  test::WriteFileBytes(Dir() / "job.prn", block + block);
  for (const TcpListener::Mode mode : {TcpListener::Mode::kReset, TcpListener::Mode::kClose}) {
    SCOPED_TRACE(mode == TcpListener::Mode::kReset ? "reset" : "close");
    TcpListener printer(mode, 20000);
    ScopedEnv target("ZVXLAB_LPT1", "tcp://" + printer.Address());
    ASSERT_EQ(OpenPort(1), 0);
    {
      test::HangGuard guard;
      EXPECT_EQ(SendUntilFailure(block), -1029);
      EXPECT_EQ(OurSendFile("job.prn", 0), -1029);
      EXPECT_FALSE(guard.Pressed());
    }
    EXPECT_EQ(GetErrState(), -1029);
    EXPECT_EQ(ZVX_ClearBuffer(), -3047);
    EXPECT_EQ(GetErrState(), -3047);
    ClosePort();
    EXPECT_EQ(printer.Received(), (block + block).substr(0, 20000));
  }
}

TEST_F(TcpPortTest, RefusedConnectionFailsOpenPort) {
  TcpListener printer;
  printer.Close();
  const std::string value = "tcp://" + printer.Address();
  ScopedEnv target("ZVXLAB_COM2", value);
  ScopedEnv log("ZVXLAB_LOG", (Dir() / "log").string());
  EXPECT_EQ(OpenPort(5), -1001);
  EXPECT_EQ(test::ReadFileBytes(Dir() / "log"), "OpenPort: " + value + ": Connection refused\n");
}

// A probe connects and sends nothing; a closed port is not reachable.
TEST_F(TcpPortTest, ProbeConnectsWithoutSending) {
  TcpListener printer;
  const std::string value = "tcp://" + printer.Address();
  ScopedEnv target("ZVXLAB_COM1", value);
  EXPECT_EQ(test::ProbeOf(4), (test::Probe{0, value, ""}));
  EXPECT_SAME_BYTES(printer.Received(1), "");
  printer.Close();
  EXPECT_EQ(test::ProbeOf(4), (test::Probe{-1001, value, "Connection refused"}));
}

}  // namespace
}  // namespace zvx
