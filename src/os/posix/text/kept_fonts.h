// Realised fonts kept between uses, like the font cache of a system's
// graphics layer: realising a font (sizing its faces, making its shaping
// fonts) and rendering its glyphs is the costly part of text, and calls
// often ask for the same font again. A font object takes a realised font of
// its FontSpec from here, or makes one, and gives it back when it is
// deleted; a font is used by one object at a time. At most kKeptFonts wait
// here, within kKeptGlyphBytes of rendered glyphs; the one given back
// longest ago goes first.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "os/posix/kernel/objects.h"
#include "os/posix/text/real_font.h"
#include "os/text.h"

namespace zvx::os::posix {

inline constexpr std::size_t kKeptFonts = 16;
inline constexpr std::size_t kKeptGlyphBytes = 16u << 20;

// A kept font of this FontSpec and face name (every field must match),
// else a new one; null when no face can be opened.
std::unique_ptr<RealFont> TakeFont(const FontSpec& spec, const std::string& face);

// Keeps the font for the next object of the same FontSpec; never
// throws (a font that cannot be kept is freed).
void GiveBackFont(const FontSpec& spec, const std::string& face,
                  std::unique_ptr<RealFont> font) noexcept;

// A font waiting here, with the FontSpec and face name it was made for.
struct KeptFont {
  FontSpec spec;
  std::string face;
  std::unique_ptr<RealFont> font;
};

// The fonts waiting, the one given back longest ago first, under their lock.
struct KeptFontStore {
  std::mutex mutex;
  std::vector<KeptFont> fonts;
  // The bytes of their rendered glyphs (the lock held).
  std::size_t GlyphBytes() const {
    std::size_t bytes = 0;
    for (const KeptFont& k : fonts) bytes += k.font->GlyphBytes();
    return bytes;
  }
};

// Made on first use and never destroyed: the unload hook frees the fonts
// after the static objects are gone.
inline KeptFontStore& KeptFonts() { return Lasting<KeptFontStore, KeptFontStore>(); }

}  // namespace zvx::os::posix
