// A logical font realised on the 203-dpi text device: faces, sizes with the
// Windows meaning of height and width, synthetic bold and italic where the
// face lacks them, HarfBuzz fonts for shaping, and the monochrome glyphs,
// rendered on demand into a bounded cache.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "os/posix/text/font_faces.h"
#include "os/posix/text/shaped_line.h"
#include "os/text.h"

namespace zvx::os::posix {

inline constexpr int kDeviceDpi = 203;
// Height 0: a character height of 12 points on the device.
inline constexpr int kDefaultCharHeight = (12 * kDeviceDpi + 36) / 72;

// One glyph as 1-bit rows (bit 7 leftmost, 1 = ink), placed relative to the
// pen on the baseline.
struct Glyph {
  int left = 0;  // from the pen to the bitmap's first column
  int top = 0;   // from the baseline up to the bitmap's first row
  int width = 0;
  int rows = 0;
  int pitch = 0;
  std::vector<std::uint8_t> bits;
};

// A horizontal band of the text cell, from the cell's top.
struct Band {
  int top = 0;
  int thickness = 0;
};

class RealFont {
 public:
  // Null when no face at all can be opened.
  static std::unique_ptr<RealFont> Make(const FontSpec& spec, const std::string& face);
  ~RealFont();
  RealFont(const RealFont&) = delete;
  RealFont& operator=(const RealFont&) = delete;

  // A size beyond what FreeType can render: the font measures as too large
  // and draws nothing.
  bool Oversize() const { return oversize_; }
  int Ascent() const { return ascent_; }
  int CellHeight() const { return ascent_ + descent_; }
  bool Underline() const { return underline_; }
  bool StrikeOut() const { return strikeOut_; }
  Band UnderlineBand() const { return underlineBand_; }
  Band StrikeOutBand() const { return strikeOutBand_; }

  // Index of the face that draws `c`: the font's own face (0) when it has
  // the character, else the first installed face that has one, else 0 (its
  // missing-glyph box).
  int FaceFor(char32_t c);
  // True when the face has a glyph for `c`.
  bool Has(int face, char32_t c) const;
  // The HarfBuzz font of a face at this font's size, ready for shaping.
  hb_font_t* ShapingFont(int face);
  // What synthetic bold adds to every advance of a face, in 1/64 pixel.
  std::int64_t ExtraAdvance(int face) const;
  // The glyph's image. A glyph too large for the cache is kept only until
  // the next call.
  const Glyph& Rendered(int face, unsigned glyph);
  // The line laid out last, when its text is `text`.
  const ShapedLine* LaidOut(const std::u32string& text) const {
    return text == lastText_ ? &lastLine_ : nullptr;
  }
  // Keeps a line laid out as the last one.
  const ShapedLine& KeepLaidOut(const std::u32string& text, ShapedLine line);
  // The bytes of the glyph images held.
  std::size_t GlyphBytes() const { return cachedBytes_ + uncached_.bits.capacity(); }

 private:
  struct SizedFace {
    FaceRef ref;
    FT_Size size = nullptr;
    hb_font_t* shaping = nullptr;
    bool embolden = false;
    bool oblique = false;
    FT_Matrix slant{};
  };

  RealFont() = default;
  int AddFace(const FaceRef& ref);
  Glyph Render(int face, unsigned glyph);

  FontSpec spec_;
  std::string family_;
  FaceQuery query_{};
  FT_F26Dot6 emX_ = 0;
  FT_F26Dot6 emY_ = 0;
  int ascent_ = 0;
  int descent_ = 0;
  bool oversize_ = false;
  bool underline_ = false;
  bool strikeOut_ = false;
  Band underlineBand_;
  Band strikeOutBand_;
  std::vector<SizedFace> faces_;    // [0] the font's own face
  std::map<char32_t, int> faceOf_;  // characters the own face lacks
  std::map<std::pair<int, unsigned>, Glyph> glyphs_;
  std::size_t cachedBytes_ = 0;
  Glyph uncached_;
  std::u32string lastText_;
  ShapedLine lastLine_;
};

}  // namespace zvx::os::posix
