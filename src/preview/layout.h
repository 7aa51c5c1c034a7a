// Where each field of a label lies and which dots it inks, recorded while the
// label is drawn, for the label check. The renderer records only when given
// a recorder (Options::layout); without one it pays a null test per field.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "preview/image.h"
#include "preview/symbols.h"

namespace zvx::preview {

struct Element;

// A rectangle in label dots: [x, x + w) x [y, y + h).
struct DotRect {
  long long x = 0, y = 0, w = 0, h = 0;
  bool operator==(const DotRect&) const = default;
  bool Within(long long width, long long height) const {
    return x >= 0 && y >= 0 && x + w <= width && y + h <= height;
  }
};

enum class FieldKind { kText, kBarcode, kPdf417, kLine, kBox, kDiagonal, kBitmap, kGraphic };

// A barcode or PDF417 symbol as laid. Rectangles are in label dots; `along`
// is the direction its modules run in (0 right, 1 down, 2 left, 3 up).
struct SymbolLayout {
  std::string type;  // the printer's type code ("1", "E30", ...), "PDF417" for b
  int narrow = 0;    // module width in dots (PDF417: its module)
  int wide = 0;
  int rowHeight = 0;  // PDF417: its row height in dots
  int along = 0;
  DotRect bars;      // the bars, or the PDF417 symbol
  DotRect readable;  // the human-readable line (0 x 0 without one)
  bool hasReadable = false;
  bool marked = false;  // drawn as a marked box: the symbol could not be made
  int maxWidth = 0;     // PDF417: the W x H it was asked to fit (0 = none)
  int maxHeight = 0;
  int symbolWidth = 0;  // PDF417: its size unturned, in dots
  int symbolHeight = 0;
  std::string data;  // what it encodes
};

struct FieldLayout {
  int line = 0;
  FieldKind kind = FieldKind::kLine;
  DotRect extent;         // drawn unclipped, after the origin
  bool measured = false;  // the extent is known (a field the budget stopped has none)
  SymbolLayout symbol;
};

// One label: its fields in drawing order and, per dot, who inked it: 0 no
// field, else the field's index + 1, with kShared set once a second field
// inked it too. White paint inks nothing.
struct LabelLayout {
  static constexpr std::uint32_t kShared = 0x80000000U;
  int width = 0;
  int height = 0;
  std::vector<FieldLayout> fields;
  std::vector<std::uint32_t> owners;

  std::uint32_t OwnerAt(long long x, long long y) const {
    return owners[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Filled in by the renderer; `done` is called with each finished label
// (turned as printed) before the label sink is.
class LayoutRecorder {
 public:
  explicit LayoutRecorder(std::function<void(const LabelLayout&)> done) : done_(std::move(done)) {}

  void BeginLabel(int width, int height);
  // The next field drawn; its extent when its geometry alone gives it.
  void BeginField(const Element& e, long long originX, long long originY);
  // A text of `length` cells of cell width x height dots from (x, y), turned.
  void Text(long long x, long long y, int rotation, long long length, int cellWidth,
            int cellHeight);
  // A symbol's mask as laid: `x`, `y` the field's corner after the origin.
  void Barcode(const Element& e, const BarcodeRequest& request, long long x, long long y,
               int rotation);
  void Pdf417(const Element& e, const Pdf417Request& request, long long x, long long y,
              int rotation);
  // Dots the field inks: a mask's set dots with its corner at (x, y), or a
  // rectangle; both clipped to the label.
  void Ink(const Image& mask, long long x, long long y);
  void Ink(long long x, long long y, long long w, long long h);
  void EndLabel(bool bottomFirst);

 private:
  void Mark(std::uint32_t& dot) const;

  std::function<void(const LabelLayout&)> done_;
  LabelLayout label_;
  std::uint32_t owner_ = 0;
};

}  // namespace zvx::preview
