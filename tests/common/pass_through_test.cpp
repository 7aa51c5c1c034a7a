// Pulse and OurSendFile: bytes and files sent unchanged, block by block, with
// what each records in the register.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fault/fault.h"
#include "support/bytes.h"
#include "support/cancel.h"
#include "support/capture.h"
#include "support/same_bytes.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using os::FaultInjector;
using os::Op;
using test::CancelDuringWrite;
using test::PatternBytes;
using test::WriteFileBytes;

// Checks the two calls that send data without a command around it, one from memory and one from a
// file. Pulse takes at most one block and records the outcome of each send, success included.
// OurSendFile reads and sends block by block and touches the register only when a send fails. Most
// tests therefore put 7 in the register first and look whether it survived. The constant is the
// block size for both.
constexpr int kBlock = 10240;

class PassThroughTest : public test::CaptureTest {};

TEST_F(PassThroughTest, PulseSendsTheBytesUnchangedAndRecordsEverySend) {
  const std::string bytes = PatternBytes(kBlock);
  transport::Record(7);
  int writes = 0;
  {
    FaultInjector faults;
    EXPECT_EQ(Pulse(bytes.data(), 300, 0), 0);
    // The success itself replaced the marker 7 with 0.
    EXPECT_EQ(GetErrState(), 0);
    EXPECT_EQ(Pulse(bytes.data(), kBlock, 12345), 0);
    writes = faults.Calls(Op::kWriteFile);
  }
  EXPECT_EQ(writes, 2);
  transport::Record(7);
  // Null is accepted with a count of zero, and the register is still reset.
  EXPECT_EQ(Pulse(nullptr, 0, 0), 0);
  EXPECT_EQ(GetErrState(), 0);
  EXPECT_SAME_BYTES(Sent(), bytes.substr(0, 300) + bytes);
}

TEST_F(PassThroughTest, PulseRefusesWhatDoesNotFitWithoutRecording) {
  const std::string bytes = PatternBytes(kBlock + 1);
  transport::Record(7);
  // One byte over the block is refused whole, not split or cut short.
  EXPECT_EQ(Pulse(bytes.data(), kBlock + 1, 0), -1100);
  EXPECT_EQ(Pulse(bytes.data(), -1, 0), -1100);
  EXPECT_EQ(Pulse(bytes.data(), INT32_MIN, 0), -1100);
  EXPECT_EQ(Pulse(nullptr, 5, 0), -1100);
  EXPECT_EQ(GetErrState(), 7);
  EXPECT_SAME_BYTES(Sent(), "");
}

TEST(PassThroughClosedTest, PortClosedLeavesRegister) {
  const int before = GetErrState();
  EXPECT_EQ(Pulse("A", 1, 0), -1099);
  // The name needs no file behind it: the port is checked first.
  EXPECT_EQ(OurSendFile("anything", 0), -1099);
  EXPECT_EQ(GetErrState(), before);
}

TEST_F(PassThroughTest, CancelBeforeSendsNothing) {
  WriteFileBytes("job.prn", "job");
  transport::RequestAbort();
  EXPECT_EQ(Pulse("A", 1, 0), -1020);
  EXPECT_EQ(GetErrState(), -1020);
  transport::Record(7);
  // Here the file call does record, because the failure came from the send.
  EXPECT_EQ(OurSendFile("job.prn", 0), -1020);
  EXPECT_EQ(GetErrState(), -1020);
  EXPECT_SAME_BYTES(Sent(), "");
}

TEST_F(PassThroughTest, FileGoesOutInBlocksAndLeavesRegister) {
  struct Row {
    std::size_t size;
    int sends;
  };
  // Sends are the size divided by 10240, rounded up. An empty file sends nothing, unlike the
  // graphics download with its first block.
  const Row rows[] = {{0, 0}, {1, 1}, {kBlock, 1}, {kBlock + 1, 2}, {2 * kBlock + 1, 3}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    const std::string bytes = PatternBytes(row.size, static_cast<unsigned>(row.size));
    WriteFileBytes("job.prn", bytes);
    transport::Record(7);
    int writes = 0;
    {
      FaultInjector faults;
      EXPECT_EQ(OurSendFile("job.prn", 0), 0);
      writes = faults.Calls(Op::kWriteFile);
      EXPECT_EQ(faults.LiveHandles(), 0);
    }
    EXPECT_EQ(writes, row.sends);
    EXPECT_EQ(GetErrState(), 7);
    EXPECT_SAME_BYTES(Sent(), bytes);
  }
}

TEST_F(PassThroughTest, FileThatCannotBeOpened) {
  std::filesystem::create_directory("folder");
  const std::string longPath(300, 'p');
  transport::Record(7);
  // The open capture file itself is not shared: sending it into itself
  // would never end.
  for (const char* path : {"missing.prn", "folder", longPath.c_str(), "PBuffi.txt",
                           static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(path ? path : "(null)");
    EXPECT_EQ(OurSendFile(path, 0), -2222);
  }
  EXPECT_EQ(GetErrState(), 7);
  EXPECT_SAME_BYTES(Sent(), "");
}

TEST_F(PassThroughTest, ReadFailurePartWayClosesTheFile) {
  const std::string bytes = PatternBytes(2 * kBlock + 1);
  WriteFileBytes("job.prn", bytes);
  transport::Record(7);
  {
    FaultInjector faults;
    // The first block is already out when the second read fails.
    faults.Inject(Op::kReadFile, 2);
    EXPECT_EQ(OurSendFile("job.prn", 0), -2224);
    EXPECT_EQ(faults.LiveHandles(), 0);
  }
  EXPECT_EQ(GetErrState(), 7);
  // No padding follows, since no length was announced beforehand.
  EXPECT_SAME_BYTES(Sent(), bytes.substr(0, kBlock));
}

TEST_F(PassThroughTest, CancelPartWayGivesTheBlocksBytesWritten) {
  const std::string bytes = PatternBytes(3 * kBlock);
  WriteFileBytes("job.prn", bytes);
  {
    // The second block's write ends after 100 bytes, Cancel pressed meanwhile.
    FaultInjector faults;
    CancelDuringWrite(faults, 2, 100);
    // The result is the negated byte count of the interrupted block alone, not the 10340 bytes
    // sent in total.
    EXPECT_EQ(OurSendFile("job.prn", 0), -100);
    EXPECT_EQ(faults.Calls(Op::kWriteFile), 2);
  }
  EXPECT_EQ(GetErrState(), -100);
  EXPECT_EQ(Pulse("A", 1, 0), -1020);
  {
    FaultInjector faults;
    EXPECT_EQ(OurSendFile("job.prn", 0), -1020);  // the flag stays set: nothing goes out
    EXPECT_EQ(faults.Calls(Op::kWriteFile), 0);
  }
  // One whole block and the 100 bytes of the second; the calls made after Cancel added nothing.
  EXPECT_SAME_BYTES(Sent(), bytes.substr(0, kBlock + 100));
}

}  // namespace
}  // namespace zvx
