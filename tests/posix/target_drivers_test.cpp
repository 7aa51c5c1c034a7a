// Port targets driven apart, as a program driving many printers drives them:
// each target with its own abort flag and stall clock. Two targets written at
// once (a TCP printer and a terminal, both stopped taking bytes): one's Cancel
// ends its write and no other, and each clock hears of its own target alone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "os/posix/ports/target.h"
#include "support/posix/pty.h"
#include "support/posix/tcp_listener.h"

namespace zvx {
namespace {

using namespace std::chrono_literals;
using os::posix::Driver;
using os::posix::Opened;
using os::posix::OpenTarget;
using test::Pty;
using test::TcpListener;

// A stall clock that counts what it is told.
class CountingSink final : public os::posix::TransferSink {
 public:
  void Begins() override { ++begins; }
  void Progress() override { ++progress; }
  void Ends() override { ++ends; }
  std::atomic<int> begins{0};
  std::atomic<int> progress{0};
  std::atomic<int> ends{0};
};

// A target with the driver it alone is driven by.
struct Driven {
  std::atomic<bool> abort{false};
  CountingSink sink;
  Driver driver{&abort, &sink};
  Opened opened;
  os::Err Open(const std::string& target) { return OpenTarget(target, {}, driver, &opened); }
  os::posix::Target& Get() { return *opened.target; }
};

TEST(TargetDriversTest, OneTargetsCancelLeavesAnotherWriteGoingOn) {
  const std::string block(10240, 'b');
  TcpListener stopped(TcpListener::Mode::kStopReading);
  Pty pty;
  pty.Fill();
  Driven tcp;
  Driven line;
  ASSERT_EQ(tcp.Open("tcp://" + stopped.Address()), os::kErrSuccess) << tcp.opened.why;
  ASSERT_EQ(line.Open(pty.Name()), os::kErrSuccess) << line.opened.why;
  EXPECT_EQ(tcp.sink.ends, 1);  // an open stops the clock
  EXPECT_EQ(line.sink.ends, 1);

  // No time-out: only its abort flag ends a write that the printer does not take.
  std::atomic<bool> lineDone{false};
  std::uint32_t lineWritten = 0;
  os::Err lineErr = 1;
  std::thread lineWriter([&] {
    lineErr = line.Get().Write(reinterpret_cast<const unsigned char*>(block.data()),
                               static_cast<std::uint32_t>(block.size()), 0, &lineWritten);
    lineDone = true;
  });
  int tcpWrites = 0;
  std::uint32_t tcpWritten = 0;
  os::Err tcpErr = 1;
  std::thread tcpWriter([&] {
    do {
      ++tcpWrites;
      tcpErr = tcp.Get().Write(reinterpret_cast<const unsigned char*>(block.data()),
                               static_cast<std::uint32_t>(block.size()), 0, &tcpWritten);
    } while (tcpErr == os::kErrSuccess && tcpWritten == block.size());
  });
  std::this_thread::sleep_for(300ms);
  tcp.abort = true;
  tcpWriter.join();
  EXPECT_EQ(tcpErr, os::kErrSuccess);
  EXPECT_LT(tcpWritten, block.size());
  EXPECT_EQ(tcp.sink.begins, tcpWrites);
  EXPECT_EQ(tcp.sink.ends, 1 + tcpWrites);  // every write, the cancelled one too

  // The terminal's write still waits for its printer, its clock running.
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(lineDone);
  EXPECT_FALSE(line.abort);
  EXPECT_EQ(line.sink.begins, 1);
  EXPECT_EQ(line.sink.ends, 1);

  // The printer reads again: the write goes out whole.
  std::string received;
  while (!lineDone) {
    received += pty.Received();
    std::this_thread::sleep_for(10ms);
  }
  lineWriter.join();
  received += pty.Received();
  EXPECT_EQ(lineErr, os::kErrSuccess);
  EXPECT_EQ(lineWritten, block.size());
  ASSERT_GE(received.size(), block.size());
  EXPECT_EQ(received.substr(received.size() - block.size()), block);
  EXPECT_GT(line.sink.progress, 0);
  EXPECT_EQ(line.sink.ends, 2);

  tcp.Get().Finish();
  line.Get().Finish();
  EXPECT_EQ(tcp.sink.ends, 2 + tcpWrites);
  EXPECT_EQ(line.sink.ends, 3);
}

}  // namespace
}  // namespace zvx
