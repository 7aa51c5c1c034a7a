// SendBuffer and its write loop: every result, observed in the capture file.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "fault/fault.h"
#include "support/capture.h"
#include "support/case_name.h"
#include "support/com1_printer.h"
#include "support/same_bytes.h"
#include "transport/connection.h"
#include "transport/send.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using os::Fault;
using os::FaultInjector;
using os::Op;

// Puts `bytes` in the command buffer as the next send.
void Load(const std::string& bytes) {
  transport::Connection& c = transport::Conn();
  // The copy has no bound of its own, so `bytes` must fit commandBuffer; the longest caller passes
  // exactly transport::kBufferSize bytes.
  std::memcpy(c.commandBuffer, bytes.data(), bytes.size());
  // SendBuffer takes no arguments: the buffer and this length are how a test tells it what to
  // send. Setting the length from size() lets NULs inside the data count.
  c.sendLength = static_cast<int>(bytes.size());
}

class SendPathTest : public test::CaptureTest {
 protected:
  static void PressCancel() { transport::RequestAbort(); }
};

TEST_F(SendPathTest, SendsAreAppendedByteForByte) {
  Load(std::string("A\0B\r\n", 5));
  EXPECT_EQ(transport::SendBuffer(), 0);
  Load("N\r\n");
  EXPECT_EQ(transport::SendBuffer(), 0);
  EXPECT_EQ(GetErrState(), 0);  // the send path records nothing
  EXPECT_SAME_BYTES(Sent(), std::string("A\0B\r\nN\r\n", 8));
}

// The capture file is written plainly: no send makes an event.
TEST_F(SendPathTest, CaptureSendsMakeNoEvent) {
  {
    FaultInjector inject;
    // Armed so that a send that did make an event would meet a failure, besides showing up in the
    // call count below.
    inject.Inject(Op::kCreateEvent, 1);
    Load("ABC");
    EXPECT_EQ(transport::SendBuffer(), 0);
    // No second Load: a send leaves the buffer and its length as they were, so the same three
    // bytes go out again and the file holds ABCABC.
    EXPECT_EQ(transport::SendBuffer(), 0);
    EXPECT_EQ(inject.Calls(Op::kCreateEvent), 0);
  }
  EXPECT_SAME_BYTES(Sent(), "ABCABC");
}

TEST_F(SendPathTest, EmptySendIssuesOneWrite) {
  FaultInjector inject;
  // A length of 0 still reaches the write once, so the loop may not test for remaining bytes
  // before its first write.
  Load("");
  EXPECT_EQ(transport::SendBuffer(), 0);
  EXPECT_EQ(inject.Calls(Op::kWriteFile), 1);
}

TEST(SendPathClosedTest, NoPortGivesTheRegisterValue) {
  transport::Record(0);
  EXPECT_EQ(transport::SendBuffer(), 0);
  // Closing with no port open leaves -1 in the register, and the next send hands that back.
  ClosePort();
  EXPECT_EQ(transport::SendBuffer(), -1);
}

// Results of one send of "ABC" under a fault of the OS calls.
struct SendCase {
  const char* what;
  Op op;
  // Which call of `op` gets the fault, counted from 1.
  int nth;
  // `value` is the byte count the call reports, `err` the error it fails with, and `hook` runs
  // during the call, which is how a cancel lands in the middle of a send.
  Fault fault;
  int result;
  const char* written;
};

// The two cancel rows differ in what is left to send. With 3 of 3 bytes reported the result is
// -1016 and ABC is in the file; with 2 of 3 it is -2 and only AB is. In the short write, 1 byte is
// reported, so the loop continues with BC and the file still reads ABC, with no byte lost or
// doubled.
const SendCase kSendCases[] = {
    {"cancel while the last bytes go out",
     Op::kWriteFile,
     1,
     {.value = 3, .hook = [] { transport::RequestAbort(); }},
     -1016,
     "ABC"},
    {"cancel after 2 bytes",
     Op::kWriteFile,
     1,
     {.value = 2, .hook = [] { transport::RequestAbort(); }},
     -2,
     "AB"},
    {"more bytes reported than asked", Op::kWriteFile, 1, {.value = 9}, -1018, "ABC"},
    {"short write, remainder follows", Op::kWriteFile, 1, {.value = 1}, 0, "ABC"},
    {"write fails, is repeated", Op::kWriteFile, 1, {.err = os::kErrGenFailure}, 0, "ABC"},
    {"pending write completes", Op::kWriteFile, 1, {.err = os::kErrIoPending}, 0, "ABC"},
    {"failed wait counts what it reports",
     Op::kGetOverlappedResult,
     1,
     {.err = 31, .value = 0},
     0,
     "ABC"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SendCase; without it a failure would print the struct as raw bytes.
void PrintTo(const SendCase& c, std::ostream* os) { *os << c.what; }

class SendCaseTest : public SendPathTest, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendCaseTest, ResultAndBytes) {
  const SendCase& s = GetParam();
  {
    FaultInjector inject;
    // The wait is reached only after a write that is pending, so a fault on the wait needs this
    // one first; otherwise it would never fire.
    if (s.op == Op::kGetOverlappedResult)
      inject.Inject(Op::kWriteFile, 1, {.err = os::kErrIoPending, .value = 0});
    inject.Inject(s.op, s.nth, s.fault);
    Load("ABC");
    EXPECT_EQ(transport::SendBuffer(), s.result) << s.what;
    EXPECT_EQ(inject.LiveHandles(), 0) << s.what;
  }
  EXPECT_SAME_BYTES(Sent(), s.written) << s.what;
}

INSTANTIATE_TEST_SUITE_P(Faults, SendCaseTest, ::testing::ValuesIn(kSendCases),
                         test::NamedBy<&SendCase::what>{});

TEST_F(SendPathTest, IncompleteWaitIsRepeatedUntilTheWriteEnds) {
  {
    FaultInjector inject;
    inject.Inject(Op::kWriteFile, 1, {.err = os::kErrIoPending});
    // The first wait says the write is still running, so the loop must wait again and not write
    // again: two waits, and ABC once in the file.
    inject.Inject(Op::kGetOverlappedResult, 1, {.err = os::kErrIoIncomplete, .value = 0});
    Load("ABC");
    EXPECT_EQ(transport::SendBuffer(), 0);
    EXPECT_EQ(inject.Calls(Op::kGetOverlappedResult), 2);
  }
  EXPECT_SAME_BYTES(Sent(), "ABC");
}

TEST_F(SendPathTest, CancelBeforeTheSendWritesNothing) {
  PressCancel();
  Load("ABC");
  EXPECT_EQ(transport::SendBuffer(), -1020);
  // The second send is refused as well, so the first one does not use up the cancel request.
  EXPECT_EQ(transport::SendBuffer(), -1020);
  ClosePort();
  EXPECT_SAME_BYTES(test::ReadFileBytes(Dir() / "PBuffi.txt"), "");
}

TEST_F(SendPathTest, FullCommandBufferInOneSend) {
  std::string block(transport::kBufferSize, 'x');
  // A leading NUL shows that the length comes from sendLength: a send that measured the text as a
  // C string would write nothing.
  block[0] = '\0';
  Load(block);
  EXPECT_EQ(transport::SendBuffer(), 0);
  EXPECT_SAME_BYTES(Sent(), block);
}

// A device's done event is made at the connection's first send and kept until
// ClosePort: a send that cannot make it fails with -1015 and writes nothing,
// the next one makes it, and later sends make none.
class DeviceSendTest : public test::TempDirTest {
 protected:
  test::Com1Printer printer_;
};

TEST_F(DeviceSendTest, DoneEventMadeOnceAndClosedWithThePort) {
  if (!printer_.Available()) GTEST_SKIP() << "COM1 is not the test's pty";
  FaultInjector inject;
  ASSERT_EQ(OpenPort(4), 0);
  // Baselines taken after OpenPort, so that the checks below count just what the sends add.
  const int opened = inject.Calls(Op::kCreateEvent);
  const int handles = inject.LiveHandles();
  // Armed only now, after the port is open, so that it strikes the event made by the first send.
  inject.Inject(Op::kCreateEvent, 1);
  Load("AB");
  EXPECT_EQ(transport::SendBuffer(), -1015);
  EXPECT_EQ(inject.LiveHandles(), handles);
  for (const char* bytes : {"CD", "EF", "GH"}) {
    Load(bytes);
    EXPECT_EQ(transport::SendBuffer(), 0) << bytes;
  }
  // One call is the failed attempt for AB, the other the success for CD; EF and GH reuse that
  // event, which is the single extra handle checked next.
  EXPECT_EQ(inject.Calls(Op::kCreateEvent), opened + 2);
  EXPECT_EQ(inject.LiveHandles(), handles + 1);
  EXPECT_SAME_BYTES(printer_.Received(6), "CDEFGH");
  ClosePort();
  // The injector was there before OpenPort, so zero covers the port's own handles as well as the
  // event.
  EXPECT_EQ(inject.LiveHandles(), 0);
}

}  // namespace
}  // namespace zvx
