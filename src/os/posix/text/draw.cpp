#include "os/posix/text/draw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "os/posix/text/shape.h"

namespace zvx::os::posix {

namespace {

// The device pixel of the cell pixel (tx, ty) for an origin and a quarter
// turn counter-clockwise: the cell's x axis goes right, up, left or down.
struct Turn {
  std::int64_t x0, y0;
  int quarter;

  void Map(std::int64_t tx, std::int64_t ty, std::int64_t* dx, std::int64_t* dy) const {
    switch (quarter) {
      case 1:
        *dx = x0 + ty, *dy = y0 - 1 - tx;
        break;
      case 2:
        *dx = x0 - 1 - tx, *dy = y0 - 1 - ty;
        break;
      case 3:
        *dx = x0 - 1 - ty, *dy = y0 + tx;
        break;
      default:
        *dx = x0 + tx, *dy = y0 + ty;
    }
  }
};

int QuarterOf(int escapement) {
  const int e = ((escapement % 3600) + 3600) % 3600;
  return ((e + 450) / 900) % 4;
}

std::uint8_t* Row(BitmapObject& b, std::int64_t y) {
  return b.bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(b.stride);
}

// The bits of a byte from bit `from` (0 = bit 7, the leftmost) to bit `to`,
// both included.
std::uint8_t Bits(std::int64_t from, std::int64_t to) {
  return static_cast<std::uint8_t>((0xFF >> (from & 7)) & (0xFF << (7 - (to & 7))));
}

void Paint(std::uint8_t& byte, std::uint8_t mask, bool white) {
  byte = white ? byte | mask : byte & static_cast<std::uint8_t>(~mask);
}

void Plot(BitmapObject& b, std::int64_t x, std::int64_t y, bool white) {
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
  Paint(Row(b, y)[x >> 3], static_cast<std::uint8_t>(0x80 >> (x & 7)), white);
}

// Fills the pixels [x0, x1) of row y, all inside the bitmap: whole bytes at
// once, the bits of the bytes at either end.
void FillSpan(BitmapObject& b, std::int64_t y, std::int64_t x0, std::int64_t x1, bool white) {
  std::uint8_t* row = Row(b, y);
  const std::int64_t first = x0 >> 3;
  const std::int64_t last = (x1 - 1) >> 3;
  if (first == last) {
    Paint(row[first], Bits(x0, x1 - 1), white);
    return;
  }
  Paint(row[first], Bits(x0, 7), white);
  std::memset(row + first + 1, white ? 0xFF : 0x00, static_cast<std::size_t>(last - first - 1));
  Paint(row[last], Bits(0, x1 - 1), white);
}

// Fills the cell rectangle [tx0, tx1) x [ty0, ty1), clipped to the bitmap.
void FillCell(BitmapObject& b, const Turn& turn, std::int64_t tx0, std::int64_t ty0,
              std::int64_t tx1, std::int64_t ty1, bool white) {
  if (tx0 >= tx1 || ty0 >= ty1) return;
  std::int64_t ax, ay, bx, by;
  turn.Map(tx0, ty0, &ax, &ay);
  turn.Map(tx1 - 1, ty1 - 1, &bx, &by);
  const std::int64_t x0 = std::max<std::int64_t>(std::min(ax, bx), 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::max(ax, bx) + 1, b.width);
  const std::int64_t y0 = std::max<std::int64_t>(std::min(ay, by), 0);
  const std::int64_t y1 = std::min<std::int64_t>(std::max(ay, by) + 1, b.height);
  if (x0 >= x1) return;
  for (std::int64_t y = y0; y < y1; ++y) FillSpan(b, y, x0, x1, white);
}

// Inks an unturned glyph with its first pixel at device (x, y): each byte of
// a glyph row, cut to the columns inside the bitmap, shifted into place.
void InkUpright(BitmapObject& b, const Glyph& g, std::int64_t x, std::int64_t y) {
  // The glyph's columns [c0, c1) and rows [r0, r1) that land inside the bitmap.
  const std::int64_t c0 = std::max<std::int64_t>(0, -x);
  const std::int64_t c1 = std::min<std::int64_t>(g.width, b.width - x);
  const std::int64_t r0 = std::max<std::int64_t>(0, -y);
  const std::int64_t r1 = std::min<std::int64_t>(g.rows, b.height - y);
  if (c0 >= c1) return;
  for (std::int64_t r = r0; r < r1; ++r) {
    const std::uint8_t* from = g.bits.data() + static_cast<std::size_t>(r) * g.pitch;
    std::uint8_t* to = Row(b, y + r);
    for (std::int64_t k = c0 >> 3; k <= (c1 - 1) >> 3; ++k) {
      const auto ink = static_cast<std::uint8_t>(
          from[k] & Bits(std::max(c0, 8 * k), std::min(c1 - 1, 8 * k + 7)));
      if (!ink) continue;
      // The device column of the byte's first bit; left of the bitmap for a
      // glyph that starts there, in which case only the second byte has ink.
      const std::int64_t at = x + 8 * k;
      const int shift = static_cast<int>(at & 7);
      const std::int64_t byte = at >> 3;
      const auto left = static_cast<std::uint8_t>(ink >> shift);
      const auto right = static_cast<std::uint8_t>(ink << (8 - shift));
      if (left) to[byte] &= static_cast<std::uint8_t>(~left);
      if (right) to[byte + 1] &= static_cast<std::uint8_t>(~right);
    }
  }
}

// Inks a turned glyph pixel by pixel through the turn.
void InkTurned(BitmapObject& b, const Turn& turn, const Glyph& g, std::int64_t left,
               std::int64_t top) {
  for (int r = 0; r < g.rows; ++r) {
    const std::uint8_t* row = g.bits.data() + static_cast<std::size_t>(r) * g.pitch;
    for (int col = 0; col < g.width; ++col) {
      if (!(row[col >> 3] & (0x80 >> (col & 7)))) continue;
      std::int64_t dx, dy;
      turn.Map(left + col, top + r, &dx, &dy);
      Plot(b, dx, dy, false);
    }
  }
}

}  // namespace

TextExtent MeasureRun(RealFont& font, const std::u32string& text) {
  // Too large to be drawn at its size: wider than any image can be.
  if (font.Oversize() && !text.empty()) return {INT32_MAX, font.CellHeight()};
  const ShapedLine& line = ShapeLine(font, text);
  return {static_cast<int>(std::min<std::int64_t>(line.width, INT32_MAX)), font.CellHeight()};
}

void DrawRun(RealFont& font, const std::u32string& text, BitmapObject& bitmap, int x, int y,
             int escapement) {
  if (font.Oversize()) return;
  const Turn turn{x, y, QuarterOf(escapement)};
  const ShapedLine& line = ShapeLine(font, text);
  const std::int64_t width = std::min<std::int64_t>(line.width, INT32_MAX);
  FillCell(bitmap, turn, 0, 0, width, font.CellHeight(), true);
  for (const PlacedGlyph& p : line.glyphs) {
    const Glyph& g = font.Rendered(p.face, p.glyph);
    const std::int64_t left = p.x + g.left;
    const std::int64_t top = font.Ascent() - p.y - g.top;
    if (turn.quarter == 0) {
      InkUpright(bitmap, g, turn.x0 + left, turn.y0 + top);
    } else {
      InkTurned(bitmap, turn, g, left, top);
    }
  }
  for (const auto& [on, band] : {std::pair{font.Underline(), font.UnderlineBand()},
                                 std::pair{font.StrikeOut(), font.StrikeOutBand()}}) {
    if (on) FillCell(bitmap, turn, 0, band.top, width, band.top + band.thickness, false);
  }
}

}  // namespace zvx::os::posix
