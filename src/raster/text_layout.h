// How a measured text becomes a bitmap: the rounding of its extent to whole
// 32-bit words and, per direction, the escapement, the bitmap's size and the
// point in the bitmap where the text starts.
#pragma once

#include <cstdint>

namespace zvx::raster {

struct TextLayout {
  int escapement;  // tenths of a degree, counter-clockwise
  std::int64_t bitmapWidth;
  std::int64_t bitmapHeight;
  std::int64_t originX;
  std::int64_t originY;
};

// (value + 31) / 32 * 32: a multiple of 32 stays, 0 stays 0.
inline constexpr std::int64_t RoundUp32(std::int64_t value) { return (value + 31) / 32 * 32; }

// Directions 2, 3 and 4 turn the text by a quarter, a half and three
// quarters counter-clockwise; every other value leaves it unrotated. W and H
// are the rounded width and height of the unrotated text.
inline constexpr int EscapementOf(int direction) {
  switch (direction) {
    case 2:
      return 900;
    case 3:
      return 1800;
    case 4:
      return 2700;
    default:
      return 0;
  }
}

inline constexpr TextLayout LayoutText(int direction, std::int64_t W, std::int64_t H) {
  switch (EscapementOf(direction)) {
    case 900:
      return {900, H, W, 0, W};
    case 1800:
      return {1800, W, H, W, H};
    case 2700:
      return {2700, H, W, H, 0};
    default:
      return {0, W, H, 0, 0};
  }
}

}  // namespace zvx::raster
