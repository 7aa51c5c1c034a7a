// The printer's resident fonts 1..5: fixed cells, drawn with a monospaced
// face (DejaVu Sans Mono through fontconfig) fitted to the cell.
#pragma once

#include <string_view>

#include "preview/image.h"

namespace zvx::preview {

struct Cell {
  int width;  // dots, spacing included
  int height;
};

// The cell of resident font 1..5.
Cell ResidentCell(int font);

// A mask of `text` in cells of `cell` dots, one cell per byte (bytes are
// Latin-1 characters). `fontFound` is false when no monospaced face could be
// had: each cell then holds a frame instead of a letter.
Image DrawCells(std::string_view text, Cell cell, bool* fontFound);

}  // namespace zvx::preview
