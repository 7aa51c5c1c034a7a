#include "preview/draw_fields.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

#include "preview/resident_font.h"
#include "preview/symbols.h"

namespace zvx::preview {

namespace {

constexpr int kSoftFontCells = 3;  // soft fonts are drawn in font 3's cells

long long FloorDiv(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

// The characters of a text of `length` cells `cell` dots wide, written from
// (x, y) turned `rotation`, that reach a picture of width x height dots:
// the first, how many, and where the first of them starts.
struct VisibleRun {
  std::size_t first = 0;
  std::size_t count = 0;
  int x = 0;
  int y = 0;
};
VisibleRun Visible(int rotation, int x, int y, int cell, std::size_t length, int width,
                   int height) {
  const bool across = rotation == 0 || rotation == 2;  // the text runs along x
  const long long a = across ? x : y;
  const long long limit = across ? width : height;
  const bool forward = rotation == 0 || rotation == 1;
  const long long n = static_cast<long long>(length);
  const long long first = std::max(0LL, forward ? FloorDiv(-a, cell) : FloorDiv(a - limit, cell));
  const long long last =
      std::min(n - 1, forward ? CeilDiv(limit - a, cell) - 1 : CeilDiv(a, cell) - 1);
  VisibleRun run;
  if (last < first) return run;
  run.first = static_cast<std::size_t>(first);
  run.count = static_cast<std::size_t>(last - first + 1);
  const long long shift = (forward ? 1 : -1) * first * cell;
  run.x = static_cast<int>(across ? a + shift : x);
  run.y = static_cast<int>(across ? y : a + shift);
  return run;
}

void DrawDiagonal(Image& image, const DiagonalField& d) {
  long long x1 = d.x1, y1 = d.y1, x2 = d.x2, y2 = d.y2;
  if (x1 > x2) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const auto yAt = [&](long long x) {
    if (x2 == x1) return y1;
    const long long num = (y2 - y1) * (x - x1) * 2;
    const long long den = (x2 - x1) * 2;
    return y1 + (num >= 0 ? (num + den / 2) : (num - den / 2)) / den;
  };
  if (x1 == x2) {
    FillRect(image, x1, std::min(y1, y2), 1, std::abs(y2 - y1) + d.t, Paint::kBlack);
    return;
  }
  // Each column from x1 up to x2 holds the line's rows from where it is
  // there to where it is in the next column, so a steep line has no gaps
  // and the last column reaches y2.
  for (long long x = std::max(x1, 0LL); x < std::min<long long>(x2, image.width); ++x) {
    const long long a = yAt(x);
    const long long b = yAt(x + 1);
    FillRect(image, x, std::min(a, b), 1, std::abs(b - a) + d.t, Paint::kBlack);
  }
}

// The drawing of each field type; std::visit fails to build for a type that
// has none.
struct Painter {
  Image& image;
  Element& e;
  int ox, oy;
  const PrinterState& state;
  Notes& notes;

  void operator()(const TextField& t) const {
    const int font = t.font > 5 ? kSoftFontCells : t.font;
    const Cell base = ResidentCell(font);
    const Cell cell{base.width * t.h, base.height * t.v};
    std::string text = state.Resolve(e.line, t.data, notes);
    // Only the characters whose cells reach the label are drawn.
    const VisibleRun run =
        Visible(t.rotation, t.x + ox, t.y + oy, cell.width, text.size(), image.width, image.height);
    if (run.count == 0) return;
    text = text.substr(run.first, run.count);
    if (e.mask.ink.empty() || e.drawnFrom != text) {
      bool found = true;
      e.mask = DrawCells(text, cell, &found);
      e.drawnFrom = text;
      if (!found) notes.Approximate(e.line, "no monospaced font found: characters drawn as frames");
      if (t.reverse)
        for (auto& dot : e.mask.ink) dot ^= 1;
    }
    Lay(image, e.mask, run.x, run.y, t.rotation, t.reverse ? Paint::kXor : Paint::kBlack);
  }
  void operator()(const BarcodeField& b) const {
    LaySymbol(b.request, b.data, DrawBarcode, "barcode", b.x + ox, b.y + oy, b.rotation);
  }
  void operator()(const Pdf417Field& p) const {
    LaySymbol(p.request, p.data, DrawPdf417, "PDF417", p.x + ox, p.y + oy, p.rotation);
  }
  void operator()(const RectField& r) const {
    FillRect(image, 0LL + r.x + ox, 0LL + r.y + oy, r.w, r.h, r.paint);
  }
  void operator()(const DiagonalField& d) const {
    DrawDiagonal(image, {d.x1 + ox, d.y1 + oy, d.t, d.x2 + ox, d.y2 + oy});
  }
  void operator()(const BoxField& x) const {
    const long long x1 = std::min(x.x1, x.x2) + 0LL + ox, x2 = std::max(x.x1, x.x2) + 0LL + ox;
    const long long y1 = std::min(x.y1, x.y2) + 0LL + oy, y2 = std::max(x.y1, x.y2) + 0LL + oy;
    const long long t = x.t;
    FillRect(image, x1, y1, x2 - x1, t, Paint::kBlack);
    FillRect(image, x1, y2 - t, x2 - x1, t, Paint::kBlack);
    FillRect(image, x1, y1, t, y2 - y1, Paint::kBlack);
    FillRect(image, x2 - t, y1, t, y2 - y1, Paint::kBlack);
  }
  void operator()(const BitmapField& g) const {
    // Bits of 0 are black.
    for (int row = 0; row < g.h; ++row)
      for (int col = 0; col < g.w; ++col) {
        const auto byte =
            static_cast<unsigned char>(g.bytes[static_cast<std::size_t>(row) * g.w + col]);
        if (byte == 0xFF) continue;
        for (int bit = 0; bit < 8; ++bit)
          if (!(byte & (0x80 >> bit))) image.Set(g.x + ox + col * 8 + bit, g.y + oy + row, 1);
      }
  }
  void operator()(const GraphicField& s) const {
    const auto it = state.graphics.find(s.name);
    if (it == state.graphics.end())
      return notes.Warn(e.line, "no graphic \"" + s.name + "\" is stored");
    Lay(image, it->second, s.x + ox, s.y + oy, 0, Paint::kBlack);
  }

  // A barcode or PDF417 field; its symbol is made again only when its data
  // changed since the last label.
  template <class Request>
  void LaySymbol(Request request, const std::vector<DataPart>& data, Symbol (*draw)(const Request&),
                 const char* what, int x, int y, int rotation) const {
    request.data = state.Resolve(e.line, data, notes);
    if (e.mask.ink.empty() || e.drawnFrom != request.data) {
      Symbol s = draw(request);
      for (const std::string& a : s.approximations) notes.Approximate(e.line, a);
      if (!s.error.empty())
        notes.Warn(e.line, std::string(what) + " drawn as a marked box: " + s.error);
      e.mask = std::move(s.mask);
      e.drawnFrom = request.data;
    }
    Lay(image, e.mask, x, y, rotation, Paint::kBlack);
  }
};

}  // namespace

void DrawField(Image& image, Element& e, int originX, int originY, const PrinterState& state,
               Notes& notes) {
  std::visit(Painter{image, e, originX, originY, state, notes}, e.field);
}

}  // namespace zvx::preview
