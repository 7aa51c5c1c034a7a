/*
 * Judges the recorded layout of one label by a table of rules and turns what they object to into
 * findings. CheckLabel takes the fields in order and runs the whole table on each, giving a rule
 * its Context and a callback that files the rule's text under the check name and severity of its
 * row. The rules share no state, but the quiet zone and readable line rules stay silent when the
 * bars themselves leave the label, which the off-label rule reports. The symbology table and
 * QuietDots serve the read-back too, so a change to them moves both.
 */
#include "preview/check_rules.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

namespace zvx::preview {

namespace {

// clang-format off
constexpr Symbology kSymbologies[] = {
    {"3",   "Code 39",            true,  false, 0},
    {"3C",  "Code 39",            true,  false, 0},
    {"9",   "Code 93",            false, false, 0},
    {"1",   "Code 128",           false, false, 0},
    {"1A",  "Code 128",           false, false, 0},
    {"1B",  "Code 128",           false, false, 0},
    {"1C",  "Code 128",           false, false, 0},
    {"0",   "GS1-128",            false, false, 0},
    {"1E",  "GS1-128",            false, false, 0},
    {"K",   "Codabar",            true,  false, 0},
    {"E30", "EAN-13",             false, true,  0},
    {"E32", "EAN-13",             false, true,  2},
    {"E35", "EAN-13",             false, true,  5},
    {"E80", "EAN-8",              false, true,  0},
    {"E82", "EAN-8",              false, true,  2},
    {"E85", "EAN-8",              false, true,  5},
    {"UA0", "UPC-A",              false, true,  0},
    {"UA2", "UPC-A",              false, true,  2},
    {"UA5", "UPC-A",              false, true,  5},
    {"UE0", "UPC-E",              false, true,  0},
    {"UE2", "UPC-E",              false, true,  2},
    {"UE5", "UPC-E",              false, true,  5},
    {"2",   "Interleaved 2 of 5", true,  false, 0},
    {"2C",  "Interleaved 2 of 5", true,  false, 0},
    {"P",   "Postnet",            false, false, 0},
    {"L",   "Plessey",            true,  false, 0},
    {"M",   "MSI",                true,  false, 0},
    {"PDF417", "PDF417",          false, false, 0},
};
// clang-format on

constexpr int kQuietModules = 10;
constexpr int kPdf417QuietModules = 2;
constexpr int kMinModuleDots = 2;
constexpr int kPdf417MinRowModules = 3;
constexpr double kEanModuleMm = 0.33;  // at 100%
constexpr double kEanMinSize = 0.8;

const char* FieldName(FieldKind kind) {
  switch (kind) {
    case FieldKind::kText:
      return "text";
    case FieldKind::kBarcode:
      return "barcode";
    case FieldKind::kPdf417:
      return "PDF417";
    case FieldKind::kLine:
      return "line";
    case FieldKind::kBox:
      return "box";
    case FieldKind::kDiagonal:
      return "diagonal";
    case FieldKind::kBitmap:
      return "bitmap";
    case FieldKind::kGraphic:
      return "graphic";
  }
  return "field";
}

std::string Dots(long long n) { return std::to_string(n) + (n == 1 ? " dot" : " dots"); }

// Where `r` leaves a label of width x height dots, edge by edge.
std::string Leaves(const DotRect& r, long long width, long long height) {
  std::string out;
  // An edge that is not crossed gives 0 or less and adds nothing. A rectangle at x 390, 30 wide,
  // on a label 400 wide gives 390 + 30 - 400: "20 dots past the right edge".
  const auto add = [&](long long by, const char* where) {
    if (by <= 0) return;
    out += (out.empty() ? "" : ", ") + Dots(by) + where;
  };
  add(-r.x, " past the left edge");
  add(r.x + r.w - width, " past the right edge");
  add(-r.y, " past the top edge");
  add(r.y + r.h - height, " into the gap below the label");
  return out;
}

// The first field other than field `self` (an index) that inks a dot of
// `r`: its index + 1 (the field itself when only a shared dot says so), or 0.
std::uint32_t OtherInk(const LabelLayout& l, const DotRect& r, std::uint32_t self) {
  // Clipped to the label, since OwnerAt is asked about its dots alone; a rectangle wholly outside
  // leaves the loops empty and gives 0. A dot's value is a field's index + 1, with kShared added
  // where fields share it, so a shared dot differs from self + 1 even when `self` is its owner.
  const long long x0 = std::max(0LL, r.x), y0 = std::max(0LL, r.y);
  const long long x1 = std::min<long long>(l.width, r.x + r.w);
  const long long y1 = std::min<long long>(l.height, r.y + r.h);
  for (long long y = y0; y < y1; ++y)
    for (long long x = x0; x < x1; ++x)
      if (const std::uint32_t v = l.OwnerAt(x, y); v != 0 && v != self + 1)
        return v & ~LabelLayout::kShared;
  return 0;
}

// `owner` is an index + 1 as OtherInk returns it, and must not be 0. When it is the field itself,
// the dot is known to be shared but not with whom, so no line can be named.
std::string Whose(const LabelLayout& l, std::uint32_t owner, std::uint32_t self) {
  if (owner == self + 1) return "another field";
  const FieldLayout& f = l.fields[owner - 1];
  return std::string("the ") + FieldName(f.kind) + " drawn by line " + std::to_string(f.line);
}

bool IsSymbol(const FieldLayout& f) {
  return (f.kind == FieldKind::kBarcode || f.kind == FieldKind::kPdf417) && f.measured &&
         !f.symbol.marked;
}
// The part that must lie on the label: a symbol's bars, else the extent.
const DotRect& Body(const FieldLayout& f) { return IsSymbol(f) ? f.symbol.bars : f.extent; }

// Holds references, so it must not outlive the layout; `index` is kept because dot owners are told
// apart by index, not by line.
struct Context {
  const LabelLayout& layout;
  const FieldLayout& f;
  std::uint32_t index;
  int dpi;
};
using Emit = std::function<void(std::string)>;

void OffLabel(const Context& c, const Emit& emit) {
  if (!c.f.measured || Body(c.f).Within(c.layout.width, c.layout.height)) return;
  emit(std::string("reaches ") + Leaves(Body(c.f), c.layout.width, c.layout.height));
}

void QuietZone(const Context& c, const Emit& emit) {
  // Bars off the label would take their quiet zone with them and the same fault would be told
  // twice.
  if (!IsSymbol(c.f) || !Body(c.f).Within(c.layout.width, c.layout.height)) return;
  const DotRect& b = c.f.symbol.bars;
  const long long q = QuietDots(c.f.symbol);
  struct Zone {
    DotRect r;
    const char* side;
  };
  std::vector<Zone> zones;
  const bool pdf417 = c.f.kind == FieldKind::kPdf417;
  // An even `along` means that the bars follow each other across x, so the zones lie left and
  // right; an odd one puts them above and below. PDF417 needs all four. The zones are as long as
  // the bars' sides, so the corners between them are not looked at.
  if (pdf417 || c.f.symbol.along % 2 == 0) {
    zones.push_back({{b.x - q, b.y, q, b.h}, "left of"});
    zones.push_back({{b.x + b.w, b.y, q, b.h}, "right of"});
  }
  if (pdf417 || c.f.symbol.along % 2 == 1) {
    zones.push_back({{b.x, b.y - q, b.w, q}, "above"});
    zones.push_back({{b.x, b.y + b.h, b.w, q}, "below"});
  }
  for (const Zone& z : zones) {
    const std::string what = std::string("the quiet zone ") + z.side +
                             (pdf417 ? " the symbol (" : " the bars (") + Dots(q) + ")";
    // Each zone gives one finding at most, and a cut zone is not searched for ink.
    if (!z.r.Within(c.layout.width, c.layout.height))
      emit(what + " is cut by the label's edge: it reaches " +
           Leaves(z.r, c.layout.width, c.layout.height));
    else if (const std::uint32_t other = OtherInk(c.layout, z.r, c.index))
      emit(what + " is inked by " + Whose(c.layout, other, c.index));
  }
}

void Overlap(const Context& c, const Emit& emit) {
  // Texts and symbols alone are spoiled by foreign ink; a line or box crossing others is no
  // finding of its own. The whole extent is searched here, not just the bars.
  if (!c.f.measured || (c.f.kind != FieldKind::kText && !IsSymbol(c.f))) return;
  if (const std::uint32_t other = OtherInk(c.layout, c.f.extent, c.index))
    emit(Whose(c.layout, other, c.index) + " inks dots inside it");
}

void ModuleSize(const Context& c, const Emit& emit) {
  if (!IsSymbol(c.f)) return;
  const SymbolLayout& s = c.f.symbol;
  const Symbology* sym = FindSymbology(s.type);
  const bool pdf417 = c.f.kind == FieldKind::kPdf417;
  if (s.narrow < kMinModuleDots)
    emit(std::string(pdf417 ? "the module" : "the narrow element") + " is " + Dots(s.narrow) +
         ": at least " + Dots(kMinModuleDots));
  // Compared in whole dots, both limits allowed: narrow 2 with wide 5 passes, narrow 3 with wide 5
  // is below 6 and is reported as 1.7:1.
  if (sym && sym->twoWidths && (s.wide < 2 * s.narrow || s.wide > 3 * s.narrow)) {
    char ratio[32];
    // The guard keeps a narrow width of 0 from dividing by zero.
    std::snprintf(ratio, sizeof ratio, "%.2g:1", s.narrow > 0 ? 1.0 * s.wide / s.narrow : 0.0);
    emit("wide:narrow is " + std::to_string(s.wide) + ":" + std::to_string(s.narrow) + " (" +
         ratio + "): " + std::string(sym->name) + " takes 2:1 to 3:1");
  }
  if (sym && sym->ean) {
    // The least module in dots: 0.8 * 0.33 mm is 0.264 mm, which at 203 dpi makes 2.11 dots, so 2
    // dots fail though they meet kMinModuleDots, and 3 pass.
    const double least = kEanMinSize * kEanModuleMm * c.dpi / 25.4;
    if (s.narrow < least) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "the module is %d dots (%.3f mm at %d dpi): below 80%% of %s's nominal "
                    "%.2f mm (%.2f dots)",
                    s.narrow, s.narrow * 25.4 / c.dpi, c.dpi, std::string(sym->name).c_str(),
                    kEanModuleMm, least);
      emit(text);
    }
  }
  // With a module of 2 dots, rows under 6 dots are reported.
  if (pdf417 && s.rowHeight < kPdf417MinRowModules * s.narrow)
    emit("the row height is " + Dots(s.rowHeight) + ", below " +
         std::to_string(kPdf417MinRowModules) + " modules (" +
         Dots(static_cast<long long>(kPdf417MinRowModules) * s.narrow) + ")");
}

void Pdf417Fit(const Context& c, const Emit& emit) {
  if (c.f.kind != FieldKind::kPdf417 || !IsSymbol(c.f)) return;
  const SymbolLayout& s = c.f.symbol;
  // A maximum of 0 sets no limit on that side; a symbol exactly as large as asked fits.
  if ((s.maxWidth > 0 && s.symbolWidth > s.maxWidth) ||
      (s.maxHeight > 0 && s.symbolHeight > s.maxHeight))
    emit("the symbol is " + std::to_string(s.symbolWidth) + " x " + Dots(s.symbolHeight) +
         ": larger than the " + std::to_string(s.maxWidth) + " x " + std::to_string(s.maxHeight) +
         " asked");
}

void ReadableLine(const Context& c, const Emit& emit) {
  if (!IsSymbol(c.f) || !c.f.symbol.hasReadable ||
      !Body(c.f).Within(c.layout.width, c.layout.height) ||
      c.f.symbol.readable.Within(c.layout.width, c.layout.height))
    return;
  emit("the human-readable line reaches " +
       Leaves(c.f.symbol.readable, c.layout.width, c.layout.height));
}

struct Rule {
  const char* check;
  Severity severity;
  void (*run)(const Context&, const Emit&);
};
// The sort in Check is stable, so findings of the same label and line keep the order of these
// rows. Check also looks for the name "readable-line" to drop the preview's own warning about the
// same line; rename it in both places.
constexpr Rule kRules[] = {
    {"off-label", Severity::kError, OffLabel},
    {"quiet-zone", Severity::kError, QuietZone},
    {"overlap", Severity::kError, Overlap},
    {"module-size", Severity::kError, ModuleSize},
    {"pdf417-fit", Severity::kError, Pdf417Fit},
    {"readable-line", Severity::kWarning, ReadableLine},
};

}  // namespace

// The code must match exactly, case included: "B" is no row, "K" is. The pointer is into the
// constant table, so it stays valid and is not to be freed.
const Symbology* FindSymbology(std::string_view code) {
  const auto* it = std::find_if(std::begin(kSymbologies), std::end(kSymbologies),
                                [&](const Symbology& s) { return s.code == code; });
  return it == std::end(kSymbologies) ? nullptr : it;
}

// The cast comes first so that the product is taken in 64 bits. A linear barcode with a narrow
// element of 2 dots needs 20 dots, a PDF417 symbol with the same module 4.
long long QuietDots(const SymbolLayout& s) {
  return static_cast<long long>(s.type == "PDF417" ? kPdf417QuietModules : kQuietModules) *
         s.narrow;
}

Finding MakeFinding(int label, const FieldLayout& f, Severity severity, std::string_view check,
                    std::string text) {
  Finding out;
  out.label = label;
  out.line = f.line;
  out.field = FieldName(f.kind);
  // Other kinds of field, and a type the table does not know, leave the symbology empty.
  if (f.kind == FieldKind::kBarcode || f.kind == FieldKind::kPdf417)
    if (const Symbology* s = FindSymbology(f.symbol.type)) out.symbology = s->name;
  out.severity = severity;
  out.check = check;
  out.text = std::move(text);
  return out;
}

void CheckLabel(const LabelLayout& layout, int label, int dpi, std::vector<Finding>& out) {
  for (std::size_t i = 0; i < layout.fields.size(); ++i) {
    const FieldLayout& f = layout.fields[i];
    const Context c{layout, f, static_cast<std::uint32_t>(i), dpi};
    // A rule may call back several times, once for each fault it sees, or not at all; each call
    // adds a finding to `out`, which keeps what earlier labels put there.
    for (const Rule& rule : kRules)
      rule.run(c, [&](std::string text) {
        out.push_back(MakeFinding(label, f, rule.severity, rule.check, std::move(text)));
      });
  }
}

}  // namespace zvx::preview
