// Linux text: realised fonts kept between calls. A kept font draws what a
// fresh one draws, however the calls before left it; as many wait as fit
// their bound of bytes, glyphs included; the unload hook's release frees
// them all.
#include "os/posix/text/kept_fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "support/capture.h"
#include "support/posix/kept_fonts.h"
#include "support/same_bytes.h"
#include "support/text_call.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using test::KeptBytes;
using test::KeptFontCount;
using test::TextArgs;

class KeptFontsTest : public test::CaptureTest {
 protected:
  void SetUp() override {
    test::CaptureTest::SetUp();
    os::ReleaseKeptFonts();
  }
  void TearDown() override {
    os::ReleaseKeptFonts();
    test::CaptureTest::TearDown();
  }
  std::string Sends(const TextArgs& a) {
    EXPECT_EQ(test::DrawText(a), 0) << a.face << " " << a.height << " " << a.text;
    return Sent();
  }
};

// Fonts of one face at other sizes between the uses of a font (they share
// the face), texts that add a fallback face to it, other texts (one as long
// as the one before) and turns.
TEST_F(KeptFontsTest, AKeptFontDrawsWhatAFreshOneDraws) {
  const char* const cjk = "A\xE4\xB8\xAD\xE6\x96\x87";  // A and two CJK characters
  const std::vector<TextArgs> calls = {
      {.height = 48, .text = "Hello 123"},
      {.height = 48, .text = "Hello 456"},
      {.height = 30, .text = "Hello 123"},
      {.height = 48, .text = "Other text"},
      {.height = 48, .text = "Hello 123"},
      {.height = 48, .weight = 700, .text = "Hello 123"},
      {.height = 48, .italic = 1, .text = "Hello 123"},
      {.height = 48, .text = cjk},
      {.height = 30, .text = cjk},
      {.height = 48, .text = "Hello 123"},
      {.height = 48, .direction = 2, .text = "Hello 123"},
      {.height = 48, .direction = 2, .text = cjk},
      {.height = 30, .underline = 1, .text = "Hello 123"},
      {.height = 48, .text = cjk},
  };
  std::vector<std::string> kept;
  kept.reserve(calls.size());
  for (const TextArgs& a : calls) kept.push_back(Sends(a));
  EXPECT_GT(KeptFontCount(), 0u);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    os::ReleaseKeptFonts();
    EXPECT_SAME_BYTES(Sends(calls[i]), kept[i]) << "call " << i;
  }
}

// Small fonts: as many wait as their bytes allow, and a font taken again
// is not made anew (its count stays).
TEST_F(KeptFontsTest, AsManyWaitAsTheBoundHoldsAndTheReleaseFreesThem) {
  TextArgs a;
  a.text = "a";
  for (int i = 0; i < 3; ++i) Sends(a);
  EXPECT_EQ(KeptFontCount(), 1u);  // the one font, taken and given back each time
  const std::size_t room = os::posix::kKeptBytes / os::posix::kKeptFontBytes;
  std::size_t drawn = 1;
  for (int width = 4; drawn < room + 20; ++width) {
    for (int height = 10; height < 30; ++height, ++drawn) {
      a.height = height;
      a.width = width;
      Sends(a);
    }
  }
  const std::size_t kept = KeptFontCount();
  EXPECT_LT(kept, drawn);
  EXPECT_GT(kept, room - 3);  // some glyph bytes besides the fonts'
  EXPECT_LE(KeptBytes(), os::posix::kKeptBytes);
  Sends(a);  // the font given back last
  EXPECT_EQ(KeptFontCount(), kept);
  os::ReleaseKeptFonts();
  EXPECT_EQ(KeptFontCount(), 0u);
  EXPECT_EQ(KeptBytes(), 0u);
}

// Large glyphs: fonts go, the one given back longest ago first, until
// those that wait fit the bound.
TEST_F(KeptFontsTest, TheKeptGlyphsStayWithinTheirBound) {
  std::size_t fonts = 0;
  std::size_t most = 0;
  for (const char* face : {"DejaVu Sans", "DejaVu Serif", "Nimbus Roman"}) {
    for (int weight : {400, 700}) {
      TextArgs a;
      a.face = face;
      a.weight = weight;
      a.height = 2400;
      a.text = "ABCDEGHKMNOW";  // some 3 MB of glyphs
      Sends(a);
      ++fonts;
      EXPECT_LE(KeptBytes(), os::posix::kKeptBytes) << face << " " << weight;
      most = std::max(most, KeptBytes());
    }
  }
  EXPECT_LT(KeptFontCount(), fonts);
  EXPECT_GT(most, os::posix::kKeptBytes / 2);  // the bound was what held
}

// Calls from several threads share the kept fonts and the faces of one
// file; each call's commands go out whole and as a lone call sends them.
TEST_F(KeptFontsTest, CallsFromSeveralThreadsSendWhatLoneCallsSend) {
  constexpr std::size_t kThreads = 4;
  constexpr std::size_t kCalls = 24;
  std::vector<std::string> names;
  std::vector<TextArgs> calls;
  for (std::size_t t = 0; t < kThreads; ++t) {
    for (std::size_t i = 0; i < kCalls; ++i)
      names.push_back("t" + std::to_string(t) + "c" + std::to_string(i));
  }
  for (std::size_t t = 0; t < kThreads; ++t) {
    for (std::size_t i = 0; i < kCalls; ++i) {
      TextArgs a;
      a.face = i % 2 ? "DejaVu Serif" : "DejaVu Sans";
      a.height = 20 + static_cast<int>((t * 7 + i) % 18);  // most fonts used by several threads
      a.weight = i % 5 == 0 ? 700 : 400;
      a.text = i % 3 ? "Hello 123" : "Lot A-77";
      a.name = names[t * kCalls + i].c_str();
      calls.push_back(a);
    }
  }
  std::vector<std::string> alone;
  std::size_t total = 0;
  for (const TextArgs& a : calls) {
    alone.push_back(Sends(a));
    total += alone.back().size();
  }
  os::ReleaseKeptFonts();
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  std::vector<int> failures(kThreads, 0);
  for (std::size_t t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (std::size_t i = 0; i < kCalls; ++i) {
        if (test::DrawText(calls[t * kCalls + i]) != 0) ++failures[t];
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  const std::string together = Sent();
  EXPECT_EQ(together.size(), total);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_NE(together.find(alone[i]), std::string::npos) << "call " << names[i];
  }
}

}  // namespace
}  // namespace zvx
