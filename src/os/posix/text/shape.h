// A line of text laid out as the Windows text engine lays it out: put in
// visual order by the Unicode bidirectional algorithm (FriBidi, paragraph
// left to right), split into runs of one level, face and script, each run
// shaped by HarfBuzz (joining, marks, reordering of complex scripts), with
// pair kerning and the optional Latin ligatures off.
#pragma once

#include <string>

#include "os/posix/text/real_font.h"
#include "os/posix/text/shaped_line.h"

namespace zvx::os::posix {

// Lays out the text without rendering a glyph. The font keeps the line it
// laid out last (a drawing follows its measurement); the reference holds
// until it lays out another.
const ShapedLine& ShapeLine(RealFont& font, const std::u32string& text);

}  // namespace zvx::os::posix
