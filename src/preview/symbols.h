// Barcodes and PDF417 symbols drawn with libzint, as masks in dots.
#pragma once

#include <string>
#include <vector>

#include "preview/image.h"

namespace zvx::preview {

// Where a barcode's human-readable line lies in its mask (0 x 0 without one).
struct ReadableLine {
  int x = 0, y = 0, width = 0, height = 0;
};

struct Symbol {
  Image mask;
  int left = 0;  // dots the mask reaches left of the bars (a readable line wider than they are)
  ReadableLine readable;
  std::vector<std::string> approximations;
  std::string error;  // set when the symbol could not be made; mask is then a marked box
};

struct BarcodeRequest {
  std::string type;  // the printer's type code: "1", "3C", "E30", ...
  int narrow = 2;    // module width in dots
  int wide = 4;
  int height = 50;        // bar height in dots
  bool readable = false;  // the human-readable line under the bars
  int dpi = 203;          // the printer's, for the resident-font cells of that line
  std::string data;
};

struct Pdf417Request {
  int maxWidth = 0;  // dots; 0 = no limit
  int maxHeight = 0;
  int security = 0;    // 0..8
  int compaction = 0;  // 0 automatic, 1 binary
  int module = 0;      // dots; 0 = 2
  int rowHeight = 4;   // dots
  int rows = 0;        // 0 = chosen to fit
  int columns = 0;
  bool truncated = false;
  std::string data;
};

Symbol DrawBarcode(const BarcodeRequest& request);
Symbol DrawPdf417(const Pdf417Request& request);

// The dots a barcode's narrow or wide element is drawn with when `asked`
// for (1 to 40), and a PDF417 symbol's module and row height as drawn.
int ModuleDots(int asked);
int Pdf417ModuleDots(const Pdf417Request& request);
int Pdf417RowDots(const Pdf417Request& request);

// A frame with both diagonals, standing for a symbol that could not be made.
Image MarkedBox(int width, int height);

}  // namespace zvx::preview
