/*
 * Measures and draws one line of text for a monochrome bitmap. MeasureRun and DrawRun both lay the
 * text out with ShapeLine, so the measured width is also the width of the background drawn.
 * DrawRun works in unrotated cell coordinates, y downwards, and Turn maps each position to the
 * bitmap. Every pixel is written through Plot, which drops those outside.
 */
#include "os/posix/text_draw.h"

#include <algorithm>
#include <cstdint>

#include "os/posix/text_shape.h"

namespace zvx::os::posix {

namespace {

// The device pixel of the cell pixel (tx, ty) for an origin and a quarter
// turn counter-clockwise: the cell's x axis goes right, up, left or down.
struct Turn {
  // 64-bit, so that int origins plus large cell offsets do not overflow.
  std::int64_t x0, y0;
  int quarter;

  void Map(std::int64_t tx, std::int64_t ty, std::int64_t* dx, std::int64_t* dy) const {
    switch (quarter) {
      // The -1 keeps the cell on its side of the origin: at a quarter turn, cell pixel (0, 0)
      // lands on (x0, y0 - 1).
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

// Rounds to the nearest quarter turn after bringing the angle into 0..3599: -900 becomes 2700 and
// gives 3, while 3200 gives 4, which wraps to 0.
int QuarterOf(int escapement) {
  const int e = ((escapement % 3600) + 3600) % 3600;
  return ((e + 450) / 900) % 4;
}

void Plot(BitmapObject& b, std::int64_t x, std::int64_t y, bool white) {
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return;
  std::uint8_t& byte = b.bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.stride) +
                              static_cast<std::size_t>(x >> 3)];
  // Bit 7 is the leftmost pixel: x = 10 is mask 0x20 in byte 1.
  const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
  byte = white ? byte | bit : byte & static_cast<std::uint8_t>(~bit);
}

// Fills the cell rectangle [tx0, tx1) x [ty0, ty1), clipped to the bitmap.
void FillCell(BitmapObject& b, const Turn& turn, std::int64_t tx0, std::int64_t ty0,
              std::int64_t tx1, std::int64_t ty1, bool white) {
  if (tx0 >= tx1 || ty0 >= ty1) return;
  std::int64_t ax, ay, bx, by;
  turn.Map(tx0, ty0, &ax, &ay);
  // Maps the last pixel inside, not the exclusive end, because a turn can swap the corners; min
  // and max then restore their order.
  turn.Map(tx1 - 1, ty1 - 1, &bx, &by);
  const std::int64_t x0 = std::max<std::int64_t>(std::min(ax, bx), 0);
  const std::int64_t x1 = std::min<std::int64_t>(std::max(ax, bx) + 1, b.width);
  const std::int64_t y0 = std::max<std::int64_t>(std::min(ay, by), 0);
  const std::int64_t y1 = std::min<std::int64_t>(std::max(ay, by) + 1, b.height);
  for (std::int64_t y = y0; y < y1; ++y) {
    for (std::int64_t x = x0; x < x1; ++x) Plot(b, x, y, white);
  }
}

}  // namespace

TextExtent MeasureRun(RealFont& font, const std::u32string& text) {
  // Too large to be drawn at its size: wider than any image can be.
  if (font.Oversize() && !text.empty()) return {INT32_MAX, font.CellHeight()};
  const ShapedLine line = ShapeLine(font, text);
  return {static_cast<int>(std::min<std::int64_t>(line.width, INT32_MAX)), font.CellHeight()};
}

void DrawRun(RealFont& font, const std::u32string& text, BitmapObject& bitmap, int x, int y,
             int escapement) {
  if (font.Oversize()) return;
  const Turn turn{x, y, QuarterOf(escapement)};
  const ShapedLine line = ShapeLine(font, text);
  const std::int64_t width = std::min<std::int64_t>(line.width, INT32_MAX);
  // The background goes first: glyphs only clear bits, so overlapping ones do not erase each
  // other.
  FillCell(bitmap, turn, 0, 0, width, font.CellHeight(), true);
  for (const PlacedGlyph& p : line.glyphs) {
    const Glyph& g = font.Rendered(p.face, p.glyph);
    const std::int64_t left = p.x + g.left;
    // Offsets up from the baseline become rows down from the cell top: ascent 20, p.y 0 and g.top
    // 15 start at row 5.
    const std::int64_t top = font.Ascent() - p.y - g.top;
    for (int r = 0; r < g.rows; ++r) {
      const std::uint8_t* row = g.bits.data() + static_cast<std::size_t>(r) * g.pitch;
      for (int col = 0; col < g.width; ++col) {
        if (!(row[col >> 3] & (0x80 >> (col & 7)))) continue;
        std::int64_t dx, dy;
        turn.Map(left + col, top + r, &dx, &dy);
        Plot(bitmap, dx, dy, false);
      }
    }
  }
  for (const auto& [on, band] : {std::pair{font.Underline(), font.UnderlineBand()},
                                 std::pair{font.StrikeOut(), font.StrikeOutBand()}}) {
    if (on) FillCell(bitmap, turn, 0, band.top, width, band.top + band.thickness, false);
  }
}

}  // namespace zvx::os::posix
