// Linux: the text's bytes are decoded from UTF-8 or from the code page that
// ZVXLAB_CODEPAGE names.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/capture.h"
#include "support/same_bytes.h"
#include "support/text_call.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using test::TextArgs;

class CodePageTest : public test::CaptureTest {
 protected:
  // The variable belongs to the whole process, so it is removed here or a later test would decode
  // its text by the last code page set.
  void TearDown() override {
    unsetenv("ZVXLAB_CODEPAGE");
    test::CaptureTest::TearDown();
  }
  // A null `codePage` removes the variable, so the text is decoded as UTF-8 even after an earlier
  // call in the same test set one.
  test::TextOutcome Run(const char* codePage, const char* text) {
    if (codePage) {
      setenv("ZVXLAB_CODEPAGE", codePage, 1);
    } else {
      unsetenv("ZVXLAB_CODEPAGE");
    }
    TextArgs a;
    a.text = text;
    const int result = test::DrawText(a);
    const int recorded = GetErrState();
    return test::Outcome(result, recorded, Sent());
  }
};

TEST_F(CodePageTest, SameTextInTwoCodePagesGivesTheSameImage) {
  // Each row spells one text twice: \xE9 is e with acute in CP1252, \xC3\xA9 the same letter in
  // UTF-8.
  const struct {
    const char* codePage;
    const char* bytes;
    const char* utf8;
  } cases[] = {
      {"GBK", "\xD6\xD0\xCE\xC4 A", "\xE4\xB8\xAD\xE6\x96\x87 A"},
      {"CP1252", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const auto& c : cases) {
    const auto fromCodePage = Run(c.codePage, c.bytes);
    const auto fromUtf8 = Run(nullptr, c.utf8);
    ASSERT_TRUE(fromCodePage.image) << c.codePage << ": " << fromCodePage.error;
    ASSERT_TRUE(fromUtf8.image) << fromUtf8.error;
    // Two blank images would compare equal, so the text must have left ink.
    EXPECT_GT(fromUtf8.image->InkCount(), 200);
    EXPECT_EQ(*fromCodePage.image, *fromUtf8.image) << c.codePage;
  }
}

TEST_F(CodePageTest, InvalidBytesBecomeReplacementCharacters) {
  // \x81 opens a two-byte GBK character that the string ends without completing; \xEF\xBF\xBD is
  // U+FFFD in UTF-8.
  const auto invalid = Run("GBK", "A\x81");
  const auto replaced = Run(nullptr, "A\xEF\xBF\xBD");
  ASSERT_TRUE(invalid.image) << invalid.error;
  ASSERT_TRUE(replaced.image) << replaced.error;
  EXPECT_EQ(*invalid.image, *replaced.image);
}

TEST_F(CodePageTest, UnknownCodePageIsNoDevice) {
  const auto o = Run("NO-SUCH-CODE-PAGE", "A");
  EXPECT_EQ(o.result, -3081);
  EXPECT_EQ(o.registerValue, -3081);
  EXPECT_SAME_BYTES(o.sent, "");
}

}  // namespace
}  // namespace zvx
