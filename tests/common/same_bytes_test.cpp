// The byte-string comparison of the tests: equal exactly when the bytes are,
// and on a failure the offset and the bytes around it.
#include "support/same_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/bytes.h"

namespace zvx::test {
namespace {

// Tests both halves of what SameBytes returns: whether it converts to true, and the message it
// carries. Failure supplies the second half, giving an empty string when the comparison passes, so
// a wrong pass makes the find() checks fail too. The searched phrases pin the wording of the
// message.
std::string Failure(const std::string& actual, const std::string& expected) {
  const auto r = SameBytes("actual", "expected", actual, expected);
  return r ? "" : r.message();
}

TEST(SameBytesTest, EqualExactlyWhenEveryByteIs) {
  const std::string nuls("A\0B\0", 4);
  // The explicit length 4 keeps the NULs; from the literal alone the string would end after "A".
  EXPECT_TRUE(SameBytes("a", "b", nuls, std::string("A\0B\0", 4)));
  EXPECT_TRUE(SameBytes("a", "b", std::string(), ""));
  EXPECT_TRUE(SameBytes("a", "b", std::vector<std::uint8_t>{0xDE, 0xAD}, "\xDE\xAD"));
  EXPECT_FALSE(SameBytes("a", "b", nuls, std::string("A\0B", 3)));  // a prefix
  EXPECT_FALSE(SameBytes("a", "b", nuls, std::string("A\0B\1", 4)));
  EXPECT_FALSE(SameBytes("a", "b", std::vector<std::uint8_t>{0xDE}, "\xDF"));
}

TEST(SameBytesTest, FailureShowsTheFirstDifferenceInItsWindow) {
  std::string actual = PatternBytes(20000);
  const std::string expected = actual;
  // Flipping one bit guarantees a difference, whatever byte the pattern has here.
  actual[12345] = static_cast<char>(actual[12345] ^ 0x40);
  actual[12350] = static_cast<char>(actual[12350] ^ 0x40);
  const std::string message = Failure(actual, expected);
  EXPECT_NE(
      message.find(
          "differ at offset 12345 (sizes 20000 and 20000; 2 of the 20000 bytes both hold differ)"),
      std::string::npos)
      << message;
  EXPECT_NE(message.find(" @12329: "), std::string::npos) << message;  // 16 bytes before
  EXPECT_LT(message.size(), 800u) << message;
}

TEST(SameBytesTest, FailureShowsWhereTheShorterEnds) {
  const std::string message = Failure("GW0,0,2,3\r\n", "GW0,0,2,3");
  // The shorter text has offsets 0 to 8, so the first byte without a partner is at 9.
  EXPECT_NE(message.find("differ at offset 9 (sizes 11 and 9)"), std::string::npos) << message;
  EXPECT_NE(message.find("\"GW0,0,2,3\\r\\n\""), std::string::npos) << message;
  EXPECT_NE(message.find("(end)"), std::string::npos) << message;
}

}  // namespace
}  // namespace zvx::test
