// The print model of the read-back: each dot printed as 2 x 2 pixels, and
// the ink spread by one pixel right and down (half a dot of dot gain, as a
// thermal head widens each bar), then the symbol read and compared with its
// data.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "preview/check_rules.h"

namespace zvx::preview {

namespace {

constexpr int kPixelsPerDot = 2;
constexpr int kGainPixels = 1;
// A linear symbol is read across a band of this many dots through the middle
// of its bars, as a scanner's line crosses it: the reader looks at rows
// alone, and the rest of the bars' height only costs it time.
constexpr long long kBandDots = 8;

// Dots [x, x + w) x [y, y + h) of the picture as printed; what lies off the
// label is white. Pixel 2i + 1 of a row is dot i; pixel 2i, spread onto
// from its left, is dot i or dot i - 1; rows likewise.
Image Printed(const Image& picture, const DotRect& r) {
  static_assert(kPixelsPerDot == 2 && kGainPixels == 1);
  Image out(static_cast<int>(r.w * kPixelsPerDot), static_cast<int>(r.h * kPixelsPerDot));
  std::vector<std::uint8_t> dots(static_cast<std::size_t>(r.w) + 1);  // dot i at [i + 1]
  const auto orRow = [&](long long y) {
    if (y < r.y || y < 0 || y >= picture.height) return;
    for (long long i = 0; i < r.w; ++i) {
      const long long x = r.x + i;
      if (x >= 0 && x < picture.width)
        dots[static_cast<std::size_t>(i) + 1] |=
            picture.ink[static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)];
    }
  };
  for (int py = 0; py < out.height; ++py) {
    std::fill(dots.begin(), dots.end(), 0);
    const long long y = r.y + py / 2;
    orRow(y);
    if (py % 2 == 0) orRow(y - 1);
    std::uint8_t* to = out.ink.data() + static_cast<std::size_t>(py) * out.width;
    for (std::size_t i = 0; i < static_cast<std::size_t>(r.w); ++i) {
      to[2 * i] = dots[i + 1] | dots[i];
      to[2 * i + 1] = dots[i + 1];
    }
  }
  return out;
}

// The dots of `r` that lie on the picture, row by row.
std::vector<std::uint8_t> Region(const Image& picture, const DotRect& r) {
  std::vector<std::uint8_t> out;
  for (long long y = std::max(0LL, r.y); y < std::min<long long>(picture.height, r.y + r.h); ++y) {
    const long long x0 = std::max(0LL, r.x), x1 = std::min<long long>(picture.width, r.x + r.w);
    if (x1 <= x0) break;
    const auto* row = picture.ink.data() + y * picture.width;
    out.insert(out.end(), row + x0, row + x1);
  }
  return out;
}

std::string Letters(std::string_view s) {
  std::string out;
  for (const char c : s)
    if (std::isalnum(static_cast<unsigned char>(c))) out += c;
  return out;
}

// Whether `read` gives back `data`: readers add check digits and the GS1
// application identifier, and leave out start and stop characters; an
// add-on is read after its main symbol.
bool SameData(const std::string& read, const std::string& data, const Symbology* sym) {
  const std::string r = Letters(read), d = Letters(data);
  if (r.empty() || d.empty()) return r == d;
  if (sym && sym->addon > 0 && d.size() > static_cast<std::size_t>(sym->addon)) {
    const std::string addon = d.substr(d.size() - sym->addon);
    return r.size() >= addon.size() &&
           r.compare(r.size() - addon.size(), addon.size(), addon) == 0 &&
           r.find(d.substr(0, d.size() - sym->addon)) != std::string::npos;
  }
  return r.find(d) != std::string::npos || d.find(r) != std::string::npos;
}

}  // namespace

void ReadBackLabel(const LabelLayout& layout, const Image& picture, int label, int dpi,
                   const ReadBack& read, ReadBackMemo& memo, std::vector<Finding>& out) {
  std::vector<ReadBackMemo::Read> now;
  for (const FieldLayout& f : layout.fields) {
    if ((f.kind != FieldKind::kBarcode && f.kind != FieldKind::kPdf417) || !f.measured ||
        f.symbol.marked)
      continue;
    const Symbology* sym = FindSymbology(f.symbol.type);
    if (!sym) continue;
    const long long q = QuietDots(f.symbol);
    const DotRect& b = f.symbol.bars;
    ReadBackMemo::Read& n = now.emplace_back();
    n.line = f.line;
    n.crop = {b.x - q, b.y - q, b.w + 2 * q, b.h + 2 * q};
    n.dots = Region(picture, n.crop);
    DotRect band = n.crop;
    if (f.kind == FieldKind::kBarcode) {
      // The bars run across x when the symbol is upright or half turned.
      const bool across = (f.symbol.along & 1) == 0;
      long long& at = across ? band.y : band.x;
      long long& size = across ? band.h : band.w;
      const long long middle = across ? b.y + b.h / 2 : b.x + b.w / 2;
      size = std::min(size, kBandDots);
      at = middle - size / 2;
    }
    const auto same = std::find_if(memo.last.begin(), memo.last.end(), [&](const auto& m) {
      return m.line == n.line && m.crop == n.crop && m.dots == n.dots;
    });
    // The reader is given the symbol upright: its modules running right.
    n.result = same != memo.last.end()
                   ? same->result
                   : read(Turned(Printed(picture, band), (4 - f.symbol.along) & 3),
                          std::string(sym->name));
    const ReadBackResult& r = n.result;
    const auto advise = [&](std::string text) {
      out.push_back(MakeFinding(label, f, Severity::kAdvice, "read-back", std::move(text)));
    };
    if (!r.checked)
      advise("not checked: the reader cannot read " + std::string(sym->name));
    else if (!r.found)
      advise("not read back with half a dot of dot gain at " + std::to_string(dpi) + " dpi");
    else if (!SameData(r.text, f.symbol.data, sym))
      advise("read back as \"" + r.text + "\", not \"" + f.symbol.data + "\"");
  }
  memo.last = std::move(now);
}

}  // namespace zvx::preview
