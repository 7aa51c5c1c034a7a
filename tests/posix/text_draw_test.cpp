// Linux text device: the upright drawing (the cell filled a span at a time,
// glyphs inked a byte at a time) against the half-turned one, which goes
// pixel by pixel through the turn: at every origin and alignment, clipped at
// every edge of a bitmap whose rows end inside a byte, the two are the same
// pixels turned.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "os/text.h"

namespace zvx {
namespace {

constexpr int kWidth = 77;  // rows of 5 words: 3 bits of padding
constexpr int kHeight = 50;
constexpr int kStride = (kWidth + 15) / 16 * 2;

using Bits = std::vector<std::uint8_t>;

bool Pixel(const Bits& b, int x, int y) {
  return b[static_cast<std::size_t>(y) * kStride + x / 8] & (0x80 >> (x % 8));
}

os::FontSpec Spec(int escapement, bool italic, bool lines) {
  os::FontSpec spec;
  spec.height = 40;
  spec.escapement = escapement;
  spec.italic = italic;
  spec.underline = lines;
  spec.strikeOut = lines;
  spec.face = "DejaVu Sans";
  return spec;
}

// The bitmap, all black (padding included), after drawing `text` with its
// cell's top-left corner at (x, y).
Bits Draw(const os::FontSpec& spec, const std::string& text, int x, int y) {
  const os::TextApi& t = os::Text();
  const os::Dc printer = t.CreateDCA(os::kPrinterModels[0]);
  const os::Dc memory = t.CreateCompatibleDC(printer);
  const os::GdiObject font = t.CreateFontA(spec);
  const os::GdiObject bitmap = t.CreateBitmap(kWidth, kHeight);
  EXPECT_TRUE(printer && memory && font && bitmap);
  Bits bits(static_cast<std::size_t>(kStride) * kHeight, 0x00);
  t.SetBitmapBits(bitmap, static_cast<std::uint32_t>(bits.size()), bits.data());
  const os::GdiObject keptBitmap = t.SelectObject(memory, bitmap);
  const os::GdiObject keptFont = t.SelectObject(memory, font);
  EXPECT_TRUE(t.TextOutA(memory, x, y, text.data(), static_cast<int>(text.size())));
  t.GetBitmapBits(bitmap, static_cast<std::uint32_t>(bits.size()), bits.data());
  t.SelectObject(memory, keptFont);
  t.SelectObject(memory, keptBitmap);
  t.DeleteDC(memory);
  t.DeleteObject(font);
  t.DeleteObject(bitmap);
  t.DeleteDC(printer);
  // The padding after each row's last pixel stays as it was.
  for (int row = 0; row < kHeight; ++row) {
    EXPECT_EQ(bits[static_cast<std::size_t>(row) * kStride + kStride - 1] & 0x07, 0) << row;
  }
  return bits;
}

os::TextExtent Measure(const os::FontSpec& spec, const std::string& text) {
  const os::TextApi& t = os::Text();
  const os::Dc printer = t.CreateDCA(os::kPrinterModels[0]);
  const os::GdiObject font = t.CreateFontA(spec);
  const os::GdiObject kept = t.SelectObject(printer, font);
  os::TextExtent extent;
  EXPECT_TRUE(
      t.GetTextExtentPoint32A(printer, text.data(), static_cast<int>(text.size()), &extent));
  t.SelectObject(printer, kept);
  t.DeleteObject(font);
  t.DeleteDC(printer);
  return extent;
}

TEST(TextDrawTest, UprightIsTheHalfTurnTurnedBack) {
  int inked = 0;
  for (const char* text : {"Wg\xC3\x85j|_", "\xE4\xB8\xAD 7"}) {
    for (bool italic : {false, true}) {
      for (int x : {-37, -9, -8, -7, -3, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 30, 61, 76, 77}) {
        for (int y : {-30, -1, 0, 4, 20, 49}) {
          SCOPED_TRACE(std::string(text) + " at " + std::to_string(x) + ", " + std::to_string(y) +
                       (italic ? " italic" : ""));
          const Bits upright = Draw(Spec(0, italic, true), text, x, y);
          const Bits turned = Draw(Spec(1800, italic, true), text, kWidth - x, kHeight - y);
          int differences = 0;
          for (int py = 0; py < kHeight; ++py) {
            for (int px = 0; px < kWidth; ++px) {
              const bool white = Pixel(upright, px, py);
              differences += white != Pixel(turned, kWidth - 1 - px, kHeight - 1 - py);
              inked += !white;
            }
          }
          EXPECT_EQ(differences, 0);
        }
      }
    }
  }
  EXPECT_GT(inked, 0);
}

// Spaces draw only the cell: white exactly over it, clipped, nothing else.
TEST(TextDrawTest, TheCellIsFilledExactly) {
  const os::FontSpec spec = Spec(0, false, false);
  const os::TextExtent extent = Measure(spec, "   ");
  ASSERT_GT(extent.cx, 8);
  for (int x : {-20, -5, 0, 1, 7, 8, 13, 60}) {
    for (int y : {-7, 0, 3, 30}) {
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
      const Bits bits = Draw(spec, "   ", x, y);
      int wrong = 0;
      for (int py = 0; py < kHeight; ++py) {
        for (int px = 0; px < kWidth; ++px) {
          const bool inCell = px >= x && px < x + extent.cx && py >= y && py < y + extent.cy;
          wrong += Pixel(bits, px, py) != inCell;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

}  // namespace
}  // namespace zvx
