/*
 * Runs tables of command calls and checks return codes, the error register and the captured bytes
 * against each row. Both methods make all their calls first and read the capture file once at the
 * end.
 */
#include "support/builder_cases.h"

#include "support/same_bytes.h"
#include "transport/send.h"
#include "zvxlab.h"

namespace zvx::test {

namespace {
constexpr int kUntouched = -77;  // no builder records this value
}

void BuilderTest::ExpectSends(const std::vector<SendCase>& cases,
                              const std::function<void()>& beforeReading) {
  transport::Record(kUntouched);
  std::string expected;
  for (const SendCase& c : cases) {
    // A failed row does not stop the run, so the byte comparison below still covers the whole
    // table.
    EXPECT_EQ(c.call(), 0) << c.name;
    expected += c.bytes;
  }
  EXPECT_EQ(GetErrState(), kUntouched);
  if (beforeReading) beforeReading();
  const std::string sent = Sent();
  std::size_t at = 0;
  for (const SendCase& c : cases) {
    // Clamping the start keeps substr from throwing when too little was sent: 5 bytes with at = 8
    // give an empty string.
    const std::string got = sent.substr(std::min(at, sent.size()), c.bytes.size());
    EXPECT_SAME_BYTES(got, c.bytes) << c.name;
    if (got != c.bytes) break;  // what follows would be misaligned
    at += c.bytes.size();
  }
  EXPECT_EQ(sent.size(), expected.size());
}

void BuilderTest::ExpectRefusals(const std::vector<RefuseCase>& cases,
                                 const std::function<void()>& beforeReading) {
  for (const RefuseCase& c : cases) {
    transport::Record(0);
    EXPECT_EQ(c.call(), c.code) << c.name;
    EXPECT_EQ(GetErrState(), c.code) << c.name;
  }
  if (beforeReading) beforeReading();
  EXPECT_SAME_BYTES(Sent(), "");
}

}  // namespace zvx::test
