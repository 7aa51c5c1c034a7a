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
// What drawing a field costs apart from its dots, in dots: a label of many
// tiny fields is bounded by the budget too.
constexpr long long kFieldDots = 64;
// What making a barcode or PDF417 symbol costs apart from its dots, and per
// byte of its data, in dots.
constexpr long long kSymbolDots = 16384;
constexpr long long kSymbolByteDots = 64;
// Turning a mask a quarter costs this much a dot.
constexpr long long kTurnDots = 4;

long long FloorDiv(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

// The characters of a text of `length` cells `cell` dots wide, written from
// (x, y) turned `rotation`, that reach a picture of width x height dots:
// the first, how many, and where the first of them starts.
struct VisibleRun {
  std::size_t first = 0;
  std::size_t count = 0;
  long long x = 0;
  long long y = 0;
};
VisibleRun Visible(int rotation, long long x, long long y, int cell, std::size_t length, int width,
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
  run.x = across ? a + shift : x;
  run.y = across ? y : a + shift;
  return run;
}

// (dx, dy) turned `rotation` quarter turns clockwise.
void TurnOffset(int rotation, long long* dx, long long* dy) {
  for (int i = 0; i < (rotation & 3); ++i) *dx = -std::exchange(*dy, *dx);
}

// The drawing of each field type; std::visit fails to build for a type that
// has none.
struct Painter {
  Image& image;
  Element& e;
  long long ox, oy;
  const PrinterState& state;
  Notes& notes;
  Budget& budget;
  Glyphs& glyphs;
  int dpi;
  LayoutRecorder* layout;

  void operator()(const TextField& t) const {
    const int font = t.font > 5 ? kSoftFontCells : t.font;
    const Cell base = ResidentCell(font, dpi);
    if (std::string note = ScaledCellNote(font, dpi); !note.empty())
      notes.Approximate(e.line, std::move(note));
    const Cell cell{base.width * t.h, base.height * t.v};
    std::string text = state.Resolve(e.line, t.data, notes);
    if (layout)
      layout->Text(t.x + ox, t.y + oy, t.rotation, static_cast<long long>(text.size()), cell.width,
                   cell.height);
    if (!budget.Take(static_cast<long long>(text.size()))) return;
    // Only the characters whose cells reach the label are drawn.
    const VisibleRun run =
        Visible(t.rotation, t.x + ox, t.y + oy, cell.width, text.size(), image.width, image.height);
    if (run.count == 0) return;
    text = text.substr(run.first, run.count);
    if (!e.kept || e.drawnFrom != text) {
      Forget();
      if (!budget.Take(static_cast<long long>(run.count) * cell.width * cell.height)) return Drop();
      bool found = true;
      long long made = 0;
      Image mask = glyphs.Draw(text, cell, &found, &made);
      if (!found) notes.Approximate(e.line, "no monospaced font found: characters drawn as frames");
      if (t.reverse)
        for (auto& dot : mask.ink) dot ^= 1;
      if (!Make(std::move(mask), text, t.rotation, made)) return;
    }
    LayMask(run.x, run.y, t.rotation, t.reverse ? Paint::kXor : Paint::kBlack);
  }
  void operator()(const BarcodeField& b) const {
    BarcodeRequest request = b.request;
    request.dpi = dpi;
    LaySymbol(std::move(request), b.data, DrawBarcode, "barcode", b.x + ox, b.y + oy, b.rotation);
  }
  void operator()(const Pdf417Field& p) const {
    LaySymbol(p.request, p.data, DrawPdf417, "PDF417", p.x + ox, p.y + oy, p.rotation);
  }
  void operator()(const RectField& r) const { Fill(r.x + ox, r.y + oy, r.w, r.h, r.paint); }
  void operator()(const DiagonalField& d) const {
    long long x1 = d.x1 + ox, y1 = d.y1 + oy, x2 = d.x2 + ox, y2 = d.y2 + oy;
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
      Fill(x1, std::min(y1, y2), 1, std::abs(y2 - y1) + d.t, Paint::kBlack);
      return;
    }
    // Each column from x1 up to x2 holds the line's rows from where it is
    // there to where it is in the next column, so a steep line has no gaps
    // and the last column reaches y2.
    for (long long x = std::max(x1, 0LL); x < std::min<long long>(x2, image.width); ++x) {
      const long long a = yAt(x);
      const long long b = yAt(x + 1);
      if (!Fill(x, std::min(a, b), 1, std::abs(b - a) + d.t, Paint::kBlack)) return;
    }
  }
  void operator()(const BoxField& x) const {
    const long long x1 = std::min(x.x1, x.x2) + ox, x2 = std::max(x.x1, x.x2) + ox;
    const long long y1 = std::min(x.y1, x.y2) + oy, y2 = std::max(x.y1, x.y2) + oy;
    const long long t = x.t;
    if (Fill(x1, y1, x2 - x1, t, Paint::kBlack) && Fill(x1, y2 - t, x2 - x1, t, Paint::kBlack) &&
        Fill(x1, y1, t, y2 - y1, Paint::kBlack))
      Fill(x2 - t, y1, t, y2 - y1, Paint::kBlack);
  }
  void operator()(const BitmapField& g) const {
    // The rows, and the bytes of each row, whose dots reach the label.
    const long long x0 = g.x + ox, y0 = g.y + oy;
    const long long r0 = std::max(0LL, -y0), r1 = std::min<long long>(g.h, image.height - y0);
    const long long c0 = std::max(0LL, FloorDiv(-x0, 8));
    const long long c1 = std::min<long long>(g.w, CeilDiv(image.width - x0, 8));
    if (r1 <= r0 || c1 <= c0 ||
        !budget.Take(FillWork(image, x0 + c0 * 8, y0 + r0, (c1 - c0) * 8, r1 - r0)))
      return;
    // Bits of 0 are black; a byte wholly on the label is written directly.
    for (long long row = r0; row < r1; ++row) {
      std::uint8_t* to = image.ink.data() + (y0 + row) * image.width;
      for (long long col = c0; col < c1; ++col) {
        const auto byte =
            static_cast<unsigned char>(g.bytes[static_cast<std::size_t>(row * g.w + col)]);
        if (byte == 0xFF) continue;
        const long long x = x0 + col * 8;
        const bool inside = x >= 0 && x + 8 <= image.width;
        for (int bit = 0; bit < 8; ++bit) {
          if (byte & (0x80 >> bit)) continue;
          if (inside)
            to[x + bit] = 1;
          else
            image.Set(static_cast<int>(x + bit), static_cast<int>(y0 + row), 1);
          if (layout) layout->Ink(x + bit, y0 + row, 1, 1);
        }
      }
    }
  }
  void operator()(const GraphicField& s) const {
    if (!s.graphic) return notes.Warn(e.line, "no graphic \"" + s.name + "\" is stored");
    const long long x = s.x + ox, y = s.y + oy;
    if (!budget.Take(LayWork(image, *s.graphic, x, y))) return;
    Lay(image, *s.graphic, x, y, Paint::kBlack);
    if (layout) layout->Ink(*s.graphic, x, y);
  }

  // A barcode or PDF417 field; its symbol is made again only when its data
  // changed since the last label.
  template <class Request>
  void LaySymbol(Request request, const std::vector<DataPart>& data, Symbol (*draw)(const Request&),
                 const char* what, long long x, long long y, int rotation) const {
    request.data = state.Resolve(e.line, data, notes);
    const auto bytes = static_cast<long long>(request.data.size());
    if (!budget.Take(bytes)) return;
    if (!e.kept || e.drawnFrom != request.data) {
      Forget();
      if (!budget.Take(kSymbolDots + bytes * kSymbolByteDots)) return Drop();
      Symbol s = draw(request);
      for (const std::string& a : s.approximations) notes.Approximate(e.line, a);
      if (!s.error.empty())
        notes.Warn(e.line, std::string(what) + " drawn as a marked box: " + s.error);
      const auto dots = static_cast<long long>(s.mask.ink.size());
      if (!Make(std::move(s.mask), request.data, rotation, dots)) return;
      e.maskLeft = s.left;
      e.readable = s.readable;
      e.marked = !s.error.empty();
    }
    if (layout) Record(request, x, y, rotation);
    if (e.readable.width > 0 && !Inside(e.readable, x, y, rotation))
      notes.Warn(e.line, "the barcode's human-readable line is cut by the label's edge");
    // The mask's corner, left of the bars' corner by maskLeft, turns with it.
    long long dx = -e.maskLeft;
    long long dy = 0;
    TurnOffset(rotation, &dx, &dy);
    LayMask(x + dx, y + dy, rotation, Paint::kBlack);
  }
  void Record(const BarcodeRequest& r, long long x, long long y, int rotation) const {
    layout->Barcode(e, r, x, y, rotation);
  }
  void Record(const Pdf417Request& r, long long x, long long y, int rotation) const {
    layout->Pdf417(e, r, x, y, rotation);
  }
  // Whether the readable line of the element's mask, laid at (x, y) turned
  // `rotation`, lies wholly on the label.
  bool Inside(const ReadableLine& r, long long x, long long y, int rotation) const {
    long long x0 = r.x - e.maskLeft, y0 = r.y, x1 = x0 + r.width, y1 = y0 + r.height;
    TurnOffset(rotation, &x0, &y0);
    TurnOffset(rotation, &x1, &y1);
    return x + std::min(x0, x1) >= 0 && y + std::min(y0, y1) >= 0 &&
           x + std::max(x0, x1) <= image.width && y + std::max(y0, y1) <= image.height;
  }

  // A new mask for the element, made from `from` with `work` dots, turned
  // as it is laid; false (and nothing kept) once the budget is spent.
  bool Make(Image mask, const std::string& from, int rotation, long long work) const {
    const auto dots = static_cast<long long>(mask.ink.size());
    if (!budget.Take(work) || (rotation != 0 && !budget.Take(dots * kTurnDots))) {
      Drop();
      return false;
    }
    e.mask = rotation == 0 ? std::move(mask) : Turned(mask, rotation);
    e.drawnFrom = from;
    return true;
  }
  // The element's mask laid with its corner at (x, y), turned about it; it
  // stays for the next label while the budget has room to keep it, else it
  // is made again then.
  void LayMask(long long x, long long y, int rotation, Paint paint) const {
    TurnedCorner(e.mask, rotation, &x, &y);
    if (budget.Take(LayWork(image, e.mask, x, y))) {
      Lay(image, e.mask, x, y, paint);
      if (layout) layout->Ink(e.mask, x, y);
    }
    if (!e.kept && !budget.Keep(e.mask.ink.size())) return Drop();
    e.kept = true;
  }
  // The mask is made again: the room of the one kept is given back.
  void Forget() const {
    if (e.kept) budget.Release(e.mask.ink.size());
    e.kept = false;
  }
  void Drop() const {
    e.mask = Image{};
    e.drawnFrom.clear();
  }

  // A rectangle's dots taken, then painted; false once the budget is spent.
  bool Fill(long long x, long long y, long long w, long long h, Paint paint) const {
    if (!budget.Take(FillWork(image, x, y, w, h))) return false;
    FillRect(image, x, y, w, h, paint);
    if (layout && paint != Paint::kWhite) layout->Ink(x, y, w, h);
    return true;
  }
};

}  // namespace

void DrawField(Image& image, Element& e, int originX, int originY, const Drawing& with) {
  if (!with.budget.Take(kFieldDots)) return;
  if (with.layout) with.layout->BeginField(e, originX, originY);
  std::visit(Painter{image, e, originX, originY, with.state, with.notes, with.budget, with.glyphs,
                     with.dpi, with.layout},
             e.field);
}

}  // namespace zvx::preview
