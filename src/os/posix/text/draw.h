// Measuring and drawing a line of characters with a realised font.
#pragma once

#include <string>

#include "os/posix/text/objects.h"
#include "os/posix/text/real_font.h"

namespace zvx::os::posix {

// The extent of the unrotated text: the sum of the advances by the cell height.
TextExtent MeasureRun(RealFont& font, const std::u32string& text);

// Draws the text cell with its top-left corner at (x, y), turned
// counter-clockwise by `escapement` (tenths of a degree, taken to the nearest
// quarter turn): the cell white, the glyphs and the underline and strike-out
// bands black. Pixels outside the bitmap are dropped.
void DrawRun(RealFont& font, const std::u32string& text, BitmapObject& bitmap, int x, int y,
             int escapement);

}  // namespace zvx::os::posix
