// Realised fonts kept between uses, like the font cache of a system's
// graphics layer: realising a font (sizing its faces, making its shaping
// fonts) and rendering its glyphs is the costly part of text, and calls
// often ask for the same font again. A font object takes a realised font of
// its FontSpec from here, or makes one, and gives it back when it is
// deleted; a font is used by one object at a time. The fonts waiting here
// and their rendered glyphs fit kKeptBytes, each font counted with
// kKeptFontBytes for what it holds besides its glyphs (its sizes, its
// shaping fonts; the faces and their tables are shared by all fonts of a
// file and not counted); the one given back longest ago goes first.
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

inline constexpr std::size_t kKeptBytes = 16u << 20;
// Some 20 KiB measured for a font of a common face, with room for faces
// whose hinting keeps more per size: at most 512 fonts wait.
inline constexpr std::size_t kKeptFontBytes = 32u << 10;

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
  // The bytes they count, their rendered glyphs included (the lock held).
  std::size_t Bytes() const {
    std::size_t bytes = 0;
    for (const KeptFont& k : fonts) bytes += kKeptFontBytes + k.font->GlyphBytes();
    return bytes;
  }
};

// Made on first use and never destroyed: the unload hook frees the fonts
// after the static objects are gone.
inline KeptFontStore& KeptFonts() { return Lasting<KeptFontStore, KeptFontStore>(); }

}  // namespace zvx::os::posix
