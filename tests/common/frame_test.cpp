// The command frame on its simplest member, QuoteText and the stored-name rule.
#include "commands/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capture.h"
#include "support/same_bytes.h"
#include "transport/send.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using test::CaptureTest;

// Checks the parts that commands are built from, quoting a text and judging a stored name, and
// then a whole command through ZVX_ClearBuffer. The quoting and name tests need no port, while the
// ClearBufferTest cases compare the bytes captured and the error register. Together they show
// which failures reach that register: a cancelled send does, a closed port does not.
TEST(QuoteTextTest, QuotesUpToHundredCharactersUnescaped) {
  char out[commands::kQuotedTextSize];
  EXPECT_STREQ(commands::QuoteText("", out), "\"\"\r\n");
  EXPECT_STREQ(commands::QuoteText("a\"b\tc", out), "\"a\"b\tc\"\r\n");
  const std::string hundred(100, 'x');
  ASSERT_NE(commands::QuoteText(hundred.c_str(), out), nullptr);
  // 100 characters, two quotes, CR and LF; the buffer needs one more byte for the NUL.
  EXPECT_EQ(std::string(out).size(), 104u);
  EXPECT_EQ(commands::QuoteText(std::string(101, 'x').c_str(), out), nullptr);
  EXPECT_EQ(commands::QuoteText(nullptr, out), nullptr);
}

TEST(QuoteTextTest, RefusesLineBreaks) {
  char out[commands::kQuotedTextSize];
  EXPECT_EQ(commands::QuoteText("A\r\nN", out), nullptr);
  EXPECT_EQ(commands::QuoteText("A\n", out), nullptr);
  EXPECT_EQ(commands::QuoteText("\r", out), nullptr);
}

TEST(StoredNameTest, AtMostSixteenCharactersEmptyIncluded) {
  EXPECT_TRUE(commands::IsValidStoredName(""));
  EXPECT_TRUE(commands::IsValidStoredName("*"));
  EXPECT_TRUE(commands::IsValidStoredName(std::string(16, 'n').c_str()));
  EXPECT_FALSE(commands::IsValidStoredName(std::string(17, 'n').c_str()));
  EXPECT_FALSE(commands::IsValidStoredName(std::string(100000, 'n').c_str()));
}

class ClearBufferTest : public CaptureTest {};

TEST_F(ClearBufferTest, AppendsNCrLfAndLeavesRegister) {
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  EXPECT_EQ(GetErrState(), 0);
  EXPECT_SAME_BYTES(Sent(), "N\r\nN\r\n");
}

TEST_F(ClearBufferTest, CancelFailsEverySendUntilReopen) {
  transport::RequestAbort();
  EXPECT_EQ(ZVX_ClearBuffer(), -3047);
  EXPECT_EQ(GetErrState(), -3047);
  EXPECT_EQ(ZVX_ClearBuffer(), -3047);
  // A later success leaves the earlier failure in the register.
  ClosePort();
  // Reopening ends the cancel, so the next send can succeed.
  ASSERT_EQ(OpenPort(0), 0);
  // Sets the register by hand, so the check below does not depend on what reopening did to it.
  transport::Record(-3047);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  EXPECT_EQ(GetErrState(), -3047);
  // One command only: the two cancelled calls added nothing.
  EXPECT_SAME_BYTES(Sent(), "N\r\n");
}

// Uses no fixture, so no port is opened for it.
TEST(ClearBufferClosedTest, PortClosedCodeLeavesRegister) {
  const int before = GetErrState();
  EXPECT_EQ(ZVX_ClearBuffer(), -3201);
  EXPECT_EQ(GetErrState(), before);
}

}  // namespace
}  // namespace zvx
