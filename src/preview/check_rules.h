// The checks of one label, from its recorded layout: each a row of one
// table (check_rules.cpp), and the read-back of its barcodes
// (check_read_back.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "preview/check.h"
#include "preview/layout.h"

namespace zvx::preview {

// What the check knows of a symbology: its name, whether it has two bar
// widths in a ratio of 2:1 to 3:1, whether it is an EAN/UPC (nominal module
// 0.33 mm), and the digits of its add-on.
struct Symbology {
  std::string_view code;
  std::string_view name;
  bool twoWidths;
  bool ean;
  int addon;
};
// The row of a printer type code ("PDF417" for b); none for an unknown one.
const Symbology* FindSymbology(std::string_view code);

// A symbol's quiet zone in dots: 10 modules each side of a linear barcode,
// 2 modules all round a PDF417 symbol.
long long QuietDots(const SymbolLayout& s);

// A finding about field `f` of label `label`.
Finding MakeFinding(int label, const FieldLayout& f, Severity severity, std::string_view check,
                    std::string text);

// Every rule of the table on every field of the label.
void CheckLabel(const LabelLayout& layout, int label, int dpi, std::vector<Finding>& out);

// What the symbols of the last label read as, with the dots they were read
// from: a label set printed again, the same, is not read again.
struct ReadBackMemo {
  struct Read {
    int line = 0;
    DotRect crop;
    std::vector<std::uint8_t> dots;
    ReadBackResult result;
  };
  std::vector<Read> last;
};

// Each barcode and PDF417 symbol of the label cut from `picture` (the label
// as printed) with its quiet zone, drawn at 2 pixels a dot with half a dot
// of dot gain, and read with `read`.
void ReadBackLabel(const LabelLayout& layout, const Image& picture, int label, int dpi,
                   const ReadBack& read, ReadBackMemo& memo, std::vector<Finding>& out);

}  // namespace zvx::preview
