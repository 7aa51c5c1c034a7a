#include "os/posix/text/kept_fonts.h"

#include <mutex>
#include <tuple>
#include <vector>

#include "os/posix/kernel/objects.h"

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

struct Entry {
  FontSpec spec;
  std::string face;
  std::unique_ptr<RealFont> font;
};

struct Store {
  std::mutex mutex;
  std::vector<Entry> fonts;  // the one given back longest ago first
};

// Made on first use and never destroyed: the unload hook frees the fonts
// after the static objects are gone.
Store& TheStore() { return Lasting<Store, struct KeptFontsTag>(); }

std::size_t GlyphBytes(const std::vector<Entry>& fonts) {
  std::size_t bytes = 0;
  for (const auto& k : fonts) bytes += k.font->GlyphBytes();
  return bytes;
}

}  // namespace

std::unique_ptr<RealFont> TakeFont(const FontSpec& spec, const std::string& face) {
  {
    Store& store = TheStore();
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
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    auto& fonts = store.fonts;
    fonts.reserve(kKeptFonts + 1);
    fonts.push_back({spec, face, std::move(font)});
    while (fonts.size() > kKeptFonts || GlyphBytes(fonts) > kKeptGlyphBytes) {
      fonts.erase(fonts.begin());
    }
  } catch (...) {
    // Out of memory for the entry: the font goes with it.
  }
}

std::size_t KeptFontCount() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  return store.fonts.size();
}

std::size_t KeptGlyphBytes() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  return GlyphBytes(store.fonts);
}

}  // namespace posix

void ReleaseKeptFonts() {
  posix::Store& store = posix::TheStore();
  std::lock_guard lock(store.mutex);
  std::vector<posix::Entry>().swap(store.fonts);
}

}  // namespace zvx::os
