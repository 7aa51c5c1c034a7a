// A logical font realised on the 203-dpi text device: faces, sizes with the
// Windows meaning of height and width, synthetic bold and italic, and the
// monochrome glyphs, rendered once per font.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "os/posix/font_faces.h"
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
  int advance = 0;  // whole pixels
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

  int Ascent() const { return ascent_; }
  int CellHeight() const { return ascent_ + descent_; }
  bool Underline() const { return underline_; }
  bool StrikeOut() const { return strikeOut_; }
  Band UnderlineBand() const { return underlineBand_; }
  Band StrikeOutBand() const { return strikeOutBand_; }
  // The glyph of `c`: from the font's face, else from the first installed
  // face that has one, else the face's missing-glyph box.
  const Glyph& GlyphOf(char32_t c);

 private:
  struct SizedFace {
    FaceRef ref;
    FT_Size size = nullptr;
    bool embolden = false;
    bool oblique = false;
  };

  RealFont() = default;
  // Index into faces_ of a face with `c`, -1 for none.
  int FaceFor(char32_t c);
  int AddFace(const FaceRef& ref);
  Glyph Render(int faceIndex, FT_UInt glyph);

  FontSpec spec_;
  std::string family_;
  FaceQuery query_{};
  FT_F26Dot6 emX_ = 0;
  FT_F26Dot6 emY_ = 0;
  int ascent_ = 0;
  int descent_ = 0;
  bool underline_ = false;
  bool strikeOut_ = false;
  Band underlineBand_;
  Band strikeOutBand_;
  std::vector<SizedFace> faces_;                         // [0] the font's own face
  std::map<char32_t, std::pair<int, FT_UInt>> glyphOf_;  // face index, glyph index
  std::map<std::pair<int, FT_UInt>, Glyph> glyphs_;
};

}  // namespace zvx::os::posix
