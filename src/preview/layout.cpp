/*
 * Builds the layout of one label at a time in label_ as the label is drawn. BeginLabel empties it,
 * and BeginField appends the entry that Text, Barcode and Pdf417 complete through fields.back(),
 * so those need a BeginField first. BeginField also sets owner_, the number both Ink overloads
 * write through Mark. EndLabel turns the record if the label prints bottom first and hands it to
 * done_.
 */
#include "preview/layout.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>
#include <utility>
#include <variant>

#include "preview/buffer_fields.h"

namespace zvx::preview {

namespace {

// The rectangle [u, u + w) x [v, v + h) given from an anchor, turned
// `rotation` quarter turns clockwise about it, in label dots.
DotRect Turned(long long ax, long long ay, long long u, long long v, long long w, long long h,
               int rotation) {
  long long x0 = u, y0 = v, x1 = u + w, y1 = v + h;
  // Each pass maps (x, y) to (-y, x), a clockwise quarter turn with y pointing down: a 10 x 4
  // rectangle at the anchor gets corners (0, 0) and (-4, 10) after one.
  for (int i = 0; i < (rotation & 3); ++i) {
    x0 = -std::exchange(y0, x0);
    x1 = -std::exchange(y1, x1);
  }
  // A turn can swap which corner comes first, hence the minimum and the absolute value: the
  // example ends at (ax - 4, ay), 4 x 10.
  return {ax + std::min(x0, x1), ay + std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
}

// Dot (i, j) of the mask as it was before it was turned `rotation`.
bool UnturnedAt(const Image& turned, int rotation, int i, int j) {
  const int turns = rotation & 3;
  // An odd number of turns swapped the sides, so they are swapped back here; the cases below then
  // undo the dot mapping of the image's Turned.
  const int w = turns % 2 ? turned.height : turned.width;
  const int h = turns % 2 ? turned.width : turned.height;
  switch (turns) {
    case 1:
      return turned.At(h - 1 - j, i);
    case 2:
      return turned.At(w - 1 - i, h - 1 - j);
    case 3:
      return turned.At(j, w - 1 - i);
    default:
      return turned.At(i, j);
  }
}

// The far edge becomes the near one: on a label 100 wide, x = 10 with w = 20 goes to 70.
DotRect TurnedHalf(const DotRect& r, long long width, long long height) {
  return {width - r.x - r.w, height - r.y - r.h, r.w, r.h};
}

}  // namespace

void LayoutRecorder::BeginLabel(int width, int height) {
  label_.width = width;
  label_.height = height;
  label_.fields.clear();
  label_.owners.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

void LayoutRecorder::BeginField(const Element& e, long long originX, long long originY) {
  FieldLayout f;
  f.line = e.line;
  const auto at = [&](FieldKind kind, long long x, long long y, long long w, long long h) {
    f.kind = kind;
    f.extent = {x + originX, y + originY, w, h};
    f.measured = true;
  };
  std::visit(
      [&](const auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<F, TextField>) {
          // Text and symbols get only their kind here and stay unmeasured until Text, Barcode or
          // Pdf417 supplies an extent.
          f.kind = FieldKind::kText;
        } else if constexpr (std::is_same_v<F, BarcodeField>) {
          f.kind = FieldKind::kBarcode;
        } else if constexpr (std::is_same_v<F, Pdf417Field>) {
          f.kind = FieldKind::kPdf417;
        } else if constexpr (std::is_same_v<F, RectField>) {
          at(FieldKind::kLine, field.x, field.y, field.w, field.h);
        } else if constexpr (std::is_same_v<F, DiagonalField>) {
          const bool swap = field.x1 > field.x2;
          const long long x1 = swap ? field.x2 : field.x1, x2 = swap ? field.x1 : field.x2;
          // Only the bounding box is kept, so x and y are ordered separately. The thickness adds
          // to the height alone, and equal x ends still count as 1 dot wide.
          const long long y0 = std::min(field.y1, field.y2), y1 = std::max(field.y1, field.y2);
          at(FieldKind::kDiagonal, x1, y0, std::max(1LL, x2 - x1), y1 - y0 + field.t);
        } else if constexpr (std::is_same_v<F, BoxField>) {
          const long long x0 = std::min(field.x1, field.x2), y0 = std::min(field.y1, field.y2);
          at(FieldKind::kBox, x0, y0, std::max(field.x1, field.x2) - x0,
             std::max(field.y1, field.y2) - y0);
        } else if constexpr (std::is_same_v<F, BitmapField>) {
          at(FieldKind::kBitmap, field.x, field.y, 8LL * field.w, field.h);
        } else {
          f.kind = FieldKind::kGraphic;
          if (field.graphic)
            at(FieldKind::kGraphic, field.x, field.y, field.graphic->width, field.graphic->height);
        }
      },
      e.field);
  label_.fields.push_back(std::move(f));
  owner_ = static_cast<std::uint32_t>(label_.fields.size());
}

void LayoutRecorder::Text(long long x, long long y, int rotation, long long length, int cellWidth,
                          int cellHeight) {
  FieldLayout& f = label_.fields.back();
  f.extent = Turned(x, y, 0, 0, length * cellWidth, cellHeight, rotation);
  f.measured = true;
}

void LayoutRecorder::Barcode(const Element& e, const BarcodeRequest& request, long long x,
                             long long y, int rotation) {
  FieldLayout& f = label_.fields.back();
  if (e.mask.ink.empty()) return;
  const int turns = rotation & 3;
  const int w = turns % 2 ? e.mask.height : e.mask.width;
  const int h = turns % 2 ? e.mask.width : e.mask.height;
  SymbolLayout& s = f.symbol;
  s.type = request.type;
  s.narrow = ModuleDots(request.narrow);
  s.wide = ModuleDots(request.wide);
  s.along = turns;
  s.marked = e.marked;
  s.data = request.data;
  s.hasReadable = e.readable.width > 0;
  // The mask starts maskLeft dots before the field's corner on the unturned x axis, so the offset
  // must turn with it about (x, y).
  f.extent = Turned(x, y, -e.maskLeft, 0, w, h, rotation);
  f.measured = true;
  // The bars run from the first to the last inked dot of their top row, and
  // down as far as the first bar; a marked box is all bars.
  int first = 0, last = w - 1;
  // If the top row has no ink, first ends at w and last stays at w - 1, so the bars come out 0 x
  // 0.
  int barsHeight = h;
  if (!s.marked) {
    while (first < w && !UnturnedAt(e.mask, rotation, first, 0)) ++first;
    while (last > first && !UnturnedAt(e.mask, rotation, last, 0)) --last;
    barsHeight = 0;
    while (barsHeight < h && UnturnedAt(e.mask, rotation, first, barsHeight)) ++barsHeight;
  }
  // Since last is inclusive, 1 is added: first 5, last 104 and maskLeft 5 give bars from 0, 100
  // dots wide, before turning.
  s.bars = Turned(x, y, first - e.maskLeft, 0, last - first + 1, barsHeight, rotation);
  if (s.hasReadable)
    s.readable = Turned(x, y, e.readable.x - e.maskLeft, e.readable.y, e.readable.width,
                        e.readable.height, rotation);
}

void LayoutRecorder::Pdf417(const Element& e, const Pdf417Request& request, long long x,
                            long long y, int rotation) {
  FieldLayout& f = label_.fields.back();
  if (e.mask.ink.empty()) return;
  const int turns = rotation & 3;
  SymbolLayout& s = f.symbol;
  s.type = "PDF417";
  s.narrow = Pdf417ModuleDots(request);
  s.rowHeight = Pdf417RowDots(request);
  s.along = turns;
  s.marked = e.marked;
  s.data = request.data;
  s.maxWidth = request.maxWidth;
  s.maxHeight = request.maxHeight;
  // The mask comes already turned, so odd turns swap its sides back; Turned swaps them again for
  // the extent.
  s.symbolWidth = turns % 2 ? e.mask.height : e.mask.width;
  s.symbolHeight = turns % 2 ? e.mask.width : e.mask.height;
  f.extent = Turned(x, y, 0, 0, s.symbolWidth, s.symbolHeight, rotation);
  f.measured = true;
  s.bars = f.extent;
}

// A field may ink its own dot repeatedly without sharing it. When field 2 inks a dot of field 1,
// the dot becomes 2 with kShared: the latest field's number is kept, the earlier one is lost.
void LayoutRecorder::Mark(std::uint32_t& dot) const {
  if (dot == 0)
    dot = owner_;
  else if (dot != owner_)
    dot = owner_ | LabelLayout::kShared;
}

void LayoutRecorder::Ink(const Image& mask, long long x, long long y) {
  const long long x0 = std::max(0LL, x), y0 = std::max(0LL, y);
  const long long x1 = std::min<long long>(label_.width, x + mask.width);
  const long long y1 = std::min<long long>(label_.height, y + mask.height);
  for (long long py = y0; py < y1; ++py) {
    // Skips the part of the mask clipped off at the left and top: with x = -3, x0 is 0 and reading
    // starts at mask column 3.
    const std::uint8_t* from = mask.ink.data() + (py - y) * mask.width + (x0 - x);
    std::uint32_t* to = label_.owners.data() + py * label_.width + x0;
    for (long long k = 0; k < x1 - x0; ++k)
      if (from[k]) Mark(to[k]);
  }
}

void LayoutRecorder::Ink(long long x, long long y, long long w, long long h) {
  const long long x0 = std::max(0LL, x), y0 = std::max(0LL, y);
  const long long x1 = std::min<long long>(label_.width, x + w);
  const long long y1 = std::min<long long>(label_.height, y + h);
  for (long long py = y0; py < y1; ++py)
    for (long long px = x0; px < x1; ++px) Mark(label_.owners[py * label_.width + px]);
}

void LayoutRecorder::EndLabel(bool bottomFirst) {
  if (bottomFirst) {
    // Printed bottom first, the label is turned half a turn: so is its layout.
    std::reverse(label_.owners.begin(), label_.owners.end());
    for (FieldLayout& f : label_.fields) {
      f.extent = TurnedHalf(f.extent, label_.width, label_.height);
      f.symbol.bars = TurnedHalf(f.symbol.bars, label_.width, label_.height);
      f.symbol.readable = TurnedHalf(f.symbol.readable, label_.width, label_.height);
      // Half a turn is two quarter turns, wrapped to 0..3: up (3) becomes down (1).
      f.symbol.along = (f.symbol.along + 2) & 3;
    }
  }
  // The callback gets a reference to label_, which the next BeginLabel overwrites, so a receiver
  // that keeps the layout must copy it.
  if (done_) done_(label_);
}

}  // namespace zvx::preview
