// Linux text drawn as the Windows text engine draws it: synthetic bold and
// italic for faces without those styles, right-to-left and joined Arabic,
// reordered Devanagari, and glyphs that keep following the size up to the
// largest image, all checked on the decoded images.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/text_call.h"
#include "zvxlab.h"

namespace zvx {
namespace {

namespace fs = std::filesystem;
using test::Image;
using test::TextArgs;

class ShapingTest : public test::CaptureTest {
 protected:
  Image Stored(TextArgs a, const std::string& keep) {
    const int result = test::DrawText(a);
    const test::TextOutcome o = test::Outcome(result, GetErrState(), Sent());
    EXPECT_EQ(o.result, 0) << keep;
    EXPECT_TRUE(o.image) << keep << ": " << o.error;
    if (!o.image) return {};
    // ZVX_TEST_IMAGES=DIR keeps the images for looking at them.
    if (const char* dir = std::getenv("ZVX_TEST_IMAGES")) {
      test::WritePbm(*o.image, (fs::path(dir) / (keep + ".pbm")).string());
    }
    return *o.image;
  }
};

// Columns [first, last] that hold ink; {0, -1} for none.
std::pair<int, int> InkColumns(const Image& im) {
  int first = im.width, last = -1;
  for (int y = 0; y < im.height; ++y) {
    for (int x = 0; x < im.width; ++x) {
      if (im.At(x, y)) first = std::min(first, x), last = std::max(last, x);
    }
  }
  return {first > last ? 0 : first, last};
}

int InkRows(const Image& im) {
  int rows = 0;
  for (int y = 0; y < im.height; ++y) rows += im.InkIn(0, y, im.width, y + 1) > 0;
  return rows;
}

// How far the leftmost ink of the top quarter of the inked rows lies right
// of the leftmost ink of their bottom quarter: a slant to the right.
int Slant(const Image& im) {
  std::vector<int> left;  // leftmost ink per inked row
  for (int y = 0; y < im.height; ++y) {
    for (int x = 0; x < im.width; ++x) {
      if (im.At(x, y)) {
        left.push_back(x);
        break;
      }
    }
  }
  if (left.size() < 4) return 0;
  const std::size_t quarter = left.size() / 4;
  return *std::min_element(left.begin(), left.begin() + quarter) -
         *std::min_element(left.end() - quarter, left.end());
}

// The share of all ink in the largest 8-connected patch.
double LargestPatchShare(const Image& im) {
  std::vector<char> seen(im.ink.size(), 0);
  int largest = 0;
  for (std::size_t start = 0; start < im.ink.size(); ++start) {
    if (!im.ink[start] || seen[start]) continue;
    int size = 0;
    std::vector<std::size_t> todo{start};
    seen[start] = 1;
    while (!todo.empty()) {
      const std::size_t at = todo.back();
      todo.pop_back();
      ++size;
      const int x = static_cast<int>(at % im.width), y = static_cast<int>(at / im.width);
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= im.width || ny >= im.height) continue;
          const std::size_t n = static_cast<std::size_t>(ny) * im.width + nx;
          if (im.ink[n] && !seen[n]) seen[n] = 1, todo.push_back(n);
        }
      }
    }
    largest = std::max(largest, size);
  }
  return im.InkCount() ? static_cast<double>(largest) / im.InkCount() : 0;
}

// The column of `whole` at which the inked columns of `part` (an image of the
// same height) match best.
int WherePartSits(const Image& whole, const Image& part) {
  const auto [first, last] = InkColumns(part);
  int best = -1, bestDiff = INT32_MAX;
  for (int at = 0; at + (last - first) < whole.width; ++at) {
    int diff = 0;
    for (int y = 0; y < part.height && y < whole.height; ++y) {
      for (int x = first; x <= last; ++x) diff += part.At(x, y) != whole.At(at + x - first, y);
    }
    if (diff < bestDiff) bestDiff = diff, best = at;
  }
  return best;
}

// Weight 700 and italic show whether the face has those styles (DejaVu
// Sans) or fontconfig has them synthesised (WenQuanYi Micro Hei, which has
// one regular style only).
TEST_F(ShapingTest, BoldAndItalicShowForEveryFace) {
  const struct {
    const char* face;
    const char* text;
    const char* keep;
  } faces[] = {{"DejaVu Sans", "Hello 123", "latin"},
               {"WenQuanYi Micro Hei", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", "cjk"}};
  for (const auto& f : faces) {
    SCOPED_TRACE(f.face);
    TextArgs a;
    a.face = f.face;
    a.text = f.text;
    a.height = -64;
    const Image plain = Stored(a, std::string(f.keep) + "-plain");
    a.weight = 700;
    const Image bold = Stored(a, std::string(f.keep) + "-bold");
    EXPECT_GT(bold.InkCount(), plain.InkCount() * 115 / 100);
    a.weight = 400;
    a.italic = 1;
    const Image italic = Stored(a, std::string(f.keep) + "-italic");
    EXPECT_GT(Slant(italic) - Slant(plain), 4);
  }
}

// Arabic reads right to left and its letters join: alef, the first letter,
// stands at the right; three behs make one connected stroke.
TEST_F(ShapingTest, ArabicRunsRightToLeftJoined) {
  TextArgs a;
  a.height = -64;
  a.text = "\xD8\xA7";  // alef
  const Image alef = Stored(a, "arabic-alef");
  a.text = "\xD8\xA7\xD8\xA8";  // alef, beh
  const Image alefBeh = Stored(a, "arabic-alef-beh");
  const auto [first, last] = InkColumns(alefBeh);
  EXPECT_GT(WherePartSits(alefBeh, alef), (first + last) / 2);

  a.text = "\xD8\xA8\xD8\xA8\xD8\xA8";  // beh, beh, beh
  const Image behs = Stored(a, "arabic-beh-beh-beh");
  EXPECT_GT(LargestPatchShare(behs), 0.6);
  a.text = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";  // marhaba, for looking at
  Stored(a, "arabic-marhaba");
}

// A letter with a combining mark draws as the same letter precomposed.
TEST_F(ShapingTest, CombiningMarksSitOnTheirLetter) {
  TextArgs a;
  a.height = -64;
  a.text = "cafe\xCC\x81";  // e, combining acute accent
  const Image combined = Stored(a, "combining-decomposed");
  a.text = "caf\xC3\xA9";  // e with acute
  const Image precomposed = Stored(a, "combining-precomposed");
  EXPECT_EQ(test::Differences(combined, precomposed), 0);
}

// Devanagari: the vowel sign i is written before the consonant it follows.
TEST_F(ShapingTest, DevanagariVowelSignGoesBeforeItsConsonant) {
  TextArgs a;
  a.face = "Lohit Devanagari";
  a.height = -64;
  a.text = "\xE0\xA4\x95";  // ka
  const Image ka = Stored(a, "devanagari-ka");
  a.text = "\xE0\xA4\x95\xE0\xA4\xBF";  // ka, vowel sign i
  const Image ki = Stored(a, "devanagari-ki");
  const auto [first, last] = InkColumns(ki);
  const auto [kaFirst, kaLast] = InkColumns(ka);
  EXPECT_GE(WherePartSits(ki, ka), first + (kaLast - kaFirst) / 4);
  a.text = "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87";  // namaste
  Stored(a, "devanagari-namaste");
}

// Up to the largest image the glyphs follow the height: ten times the
// height gives ten times the ink. Beyond it the call ends with a code before
// a single glyph is rendered.
TEST_F(ShapingTest, GlyphsFollowTheHeightUpToTheLargestImage) {
  TextArgs a;
  a.text = "l";
  a.width = 40;  // narrow images, whatever the height
  a.height = -1900;
  const int small = InkRows(Stored(a, "tall-1900"));
  a.height = -19000;
  const int tall = InkRows(Stored(a, "tall-19000"));
  EXPECT_NEAR(tall, 10.0 * small, 0.01 * 10 * small);

  const std::string many = [] {
    std::string s;
    for (char c = '!'; c <= '~'; ++c) s += c;
    return s;
  }();
  const struct {
    const char* what;
    int height;
    int width;
    const char* text;
    int code;
  } beyond[] = {
      {"more bits than a bitmap holds", -50000, 0, "lll", -3082},
      {"wider than a PCX file", -16384, 0, many.c_str(), -3079},
      {"taller than FreeType sizes", -70000, 40, "l", -3079},
  };
  for (const auto& b : beyond) {
    a.height = b.height;
    a.width = b.width;
    a.text = b.text;
    EXPECT_EQ(test::DrawText(a), b.code) << b.what;
    EXPECT_EQ(GetErrState(), b.code) << b.what;
    EXPECT_TRUE(Sent().empty()) << b.what;
  }
}

}  // namespace
}  // namespace zvx
