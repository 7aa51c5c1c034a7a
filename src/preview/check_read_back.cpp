// The print model of the read-back: each dot printed as 2 x 2 pixels, and
// the ink spread by one pixel right and down (half a dot of dot gain, as a
// thermal head widens each bar), then the symbol read and compared with its
// data.
#include <algorithm>
#include <cctype>
#include <string>

#include "preview/check_rules.h"

namespace zvx::preview {

namespace {

constexpr int kPixelsPerDot = 2;
constexpr int kGainPixels = 1;

// Dots [x, x + w) x [y, y + h) of the picture as printed; what lies off the
// label is white.
Image Printed(const Image& picture, const DotRect& r) {
  Image out(static_cast<int>(r.w * kPixelsPerDot), static_cast<int>(r.h * kPixelsPerDot));
  for (int py = 0; py < out.height; ++py)
    for (int px = 0; px < out.width; ++px) {
      bool ink = false;
      for (int g = 0; g <= kGainPixels; ++g)
        for (int k = 0; k <= kGainPixels; ++k) {
          const int sx = px - g, sy = py - k;
          ink = ink || (sx >= 0 && sy >= 0 &&
                        picture.At(static_cast<int>(r.x + sx / kPixelsPerDot),
                                   static_cast<int>(r.y + sy / kPixelsPerDot)));
        }
      out.ink[static_cast<std::size_t>(py) * out.width + px] = ink ? 1 : 0;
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
                   const ReadBack& read, std::vector<Finding>& out) {
  for (const FieldLayout& f : layout.fields) {
    if ((f.kind != FieldKind::kBarcode && f.kind != FieldKind::kPdf417) || !f.measured ||
        f.symbol.marked)
      continue;
    const Symbology* sym = FindSymbology(f.symbol.type);
    if (!sym) continue;
    const long long q = QuietDots(f.symbol);
    const DotRect& b = f.symbol.bars;
    const ReadBackResult r = read(Printed(picture, {b.x - q, b.y - q, b.w + 2 * q, b.h + 2 * q}),
                                  std::string(sym->name));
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
}

}  // namespace zvx::preview
