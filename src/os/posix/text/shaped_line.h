// A line of text laid out: its glyphs placed left to right, and its width.
#pragma once

#include <cstdint>
#include <vector>

namespace zvx::os::posix {

struct PlacedGlyph {
  int face = 0;
  unsigned glyph = 0;
  std::int64_t x = 0;  // pen position from the line's start, pixels
  std::int64_t y = 0;  // offset up from the baseline, pixels
};

struct ShapedLine {
  std::vector<PlacedGlyph> glyphs;  // left to right
  std::int64_t width = 0;           // the sum of the advances, pixels
};

}  // namespace zvx::os::posix
