// The printer's resident fonts 1..5: fixed cells, drawn with a monospaced
// face (DejaVu Sans Mono through fontconfig) fitted to the cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "preview/image.h"

namespace zvx::preview {

struct Cell {
  int width;  // dots, spacing included
  int height;
};

// The cell of resident font 1..5 on a printer of `dpi` dots per inch. The
// cells are those of 203 dpi; at another resolution they are scaled to the
// same size in inches (rounded to whole dots), and ScaledCellNote says so.
Cell ResidentCell(int font, int dpi);
// The approximation noted for a resident font drawn in scaled cells; empty
// at 203 dpi.
std::string ScaledCellNote(int font, int dpi);

// The glyphs drawn for texts, kept for the texts that follow within a bound
// of bytes (all dropped at once beyond it). Each render has its own, so
// that the glyphs it makes, and so its work, follow from its stream alone;
// their pictures come from the process's glyphs, kept within the same bound
// for every render, so that FreeType draws a glyph once for all of them.
class Glyphs {
 public:
  // A mask of `text` in cells of `cell` dots, one cell per byte (bytes are
  // Latin-1 characters). `fontFound` is false when no monospaced face could
  // be had: each cell then holds a frame instead of a letter. `made`, when
  // given, gains the work of the glyphs made anew for it, in dots.
  Image Draw(std::string_view text, Cell cell, bool* fontFound, long long* made = nullptr);

 private:
  const Image& Glyph(unsigned char c, Cell cell, long long* made);

  std::unordered_map<std::uint64_t, std::shared_ptr<const Image>> cache_;
  std::size_t bytes_ = 0;
};

// The same with glyphs kept for the whole process: the human-readable lines
// of barcodes, in the cells of fonts 1 to 3.
Image DrawCells(std::string_view text, Cell cell, bool* fontFound);

}  // namespace zvx::preview
