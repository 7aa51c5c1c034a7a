// A line of text laid out as the Windows text engine lays it out: put in
// visual order by the Unicode bidirectional algorithm (FriBidi, paragraph
// left to right), split into runs of one level, face and script, each run
// shaped by HarfBuzz (joining, marks, reordering of complex scripts), with
// pair kerning and the optional Latin ligatures off.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os/posix/real_font.h"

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

// Lays out the text without rendering a glyph.
ShapedLine ShapeLine(RealFont& font, const std::u32string& text);

}  // namespace zvx::os::posix
