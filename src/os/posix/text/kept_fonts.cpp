#include "os/posix/text/kept_fonts.h"

#include <tuple>

namespace zvx::os {

namespace posix {
namespace {

// Every field of the FontSpec but the face pointer (the name is
// compared as copied). The binding fails to compile when a field is added.
auto Fields(const FontSpec& s) {
  const auto& [height, width, escapement, orientation, weight, italic, underline, strikeOut,
               charSet, outPrecision, clipPrecision, quality, pitchAndFamily, face] = s;
  (void)face;
  return std::tuple{height,        width,     escapement,    orientation, weight,
                    italic,        underline, strikeOut,     charSet,     outPrecision,
                    clipPrecision, quality,   pitchAndFamily};
}

}  // namespace

std::unique_ptr<RealFont> TakeFont(const FontSpec& spec, const std::string& face) {
  {
    KeptFontStore& store = KeptFonts();
    std::lock_guard lock(store.mutex);
    auto& fonts = store.fonts;
    for (auto it = fonts.rbegin(); it != fonts.rend(); ++it) {
      if (it->face == face && Fields(it->spec) == Fields(spec)) {
        std::unique_ptr<RealFont> font = std::move(it->font);
        fonts.erase(std::next(it).base());
        return font;
      }
    }
  }
  return RealFont::Make(spec, face);
}

void GiveBackFont(const FontSpec& spec, const std::string& face,
                  std::unique_ptr<RealFont> font) noexcept {
  if (!font) return;
  try {
    KeptFontStore& store = KeptFonts();
    std::lock_guard lock(store.mutex);
    auto& fonts = store.fonts;
    fonts.push_back({spec, face, std::move(font)});
    // The oldest go until the rest fit; the sum is kept rather than counted
    // anew for each.
    std::size_t bytes = store.Bytes();
    auto keep = fonts.begin();
    for (; bytes > kKeptBytes && keep != fonts.end(); ++keep) {
      bytes -= kKeptFontBytes + keep->font->GlyphBytes();
    }
    fonts.erase(fonts.begin(), keep);
  } catch (...) {
    // Out of memory for the entry: the font goes with it.
  }
}

}  // namespace posix

void ReleaseKeptFonts() {
  posix::KeptFontStore& store = posix::KeptFonts();
  std::lock_guard lock(store.mutex);
  std::vector<posix::KeptFont>().swap(store.fonts);
}

}  // namespace zvx::os
