// The physical-limit reference of bench_truetype (Linux): FreeType and
// HarfBuzz called directly to make the bitmap ZVX_DrawTextTrueTypeW makes
// (the face fontconfig picks, the cell height sized as the library sizes it,
// hinted one-bit glyphs, kerning and ligatures off) and the same PCX file,
// written to a file of its own per call (created new, deleted again). What a
// program written for the one job does and no more: the library, the face
// and the sizes are set up before the clock starts, and each size keeps the
// glyphs it has rendered.
#pragma once

#if !defined(_WIN32)

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zvx::bench {

class ReferenceText {
 public:
  // The face fontconfig matches for `family` (regular, upright).
  explicit ReferenceText(const char* family) {
    FcInit();
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcPatternAddBool(p, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, p, &result);
    FcChar8* file = nullptr;
    int index = 0;
    if (font && FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(font, FC_INDEX, 0, &index);
      if (FT_Init_FreeType(&library_) == 0 &&
          FT_New_Face(library_, reinterpret_cast<const char*>(file), index, &face_) != 0) {
        face_ = nullptr;
      }
    }
    if (font) FcPatternDestroy(font);
    FcPatternDestroy(p);
    buffer_ = hb_buffer_create();
  }
  ~ReferenceText() {
    sizes_.clear();
    hb_buffer_destroy(buffer_);
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  ReferenceText(const ReferenceText&) = delete;
  ReferenceText& operator=(const ReferenceText&) = delete;

  bool Ready() const { return face_ != nullptr; }

  // Sets up a cell height before the clock starts.
  bool Prepare(int height) { return SizeOf(height) != nullptr; }

  // The PCX file of `text` in a cell of `height` pixels, as bytes.
  std::vector<std::uint8_t> Pcx(const std::string& text, int height) {
    Size* s = SizeOf(height);
    if (!s) return {};
    FT_Activate_Size(s->size);
    hb_buffer_clear_contents(buffer_);
    hb_buffer_add_utf8(buffer_, text.data(), static_cast<int>(text.size()), 0, -1);
    hb_buffer_guess_segment_properties(buffer_);
    static const hb_feature_t kOff[] = {
        {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    hb_shape(s->font, buffer_, kOff, 3);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
    std::int64_t pen = 0;
    pens_.resize(count);
    for (unsigned i = 0; i < count; ++i) {
      pens_[i] = pen + Pixels(pos[i].x_offset);
      pen += Pixels(pos[i].x_advance);
    }
    const int width = static_cast<int>((pen + 31) / 32 * 32);
    const int rows = (s->ascent + s->descent + 31) / 32 * 32;
    const int stride = width / 8;
    bits_.assign(static_cast<std::size_t>(stride) * rows, 0xFF);
    for (unsigned i = 0; i < count; ++i) {
      const Glyph& g = s->Rendered(face_, info[i].codepoint);
      Ink(g, pens_[i] + g.left, s->ascent - Pixels(pos[i].y_offset) - g.top, width, rows, stride);
    }
    return Coded(width, rows, stride);
  }

  // Pcx() written to a new file and the file deleted: one call's work.
  bool WriteFresh(const std::string& text, int height, int call) {
    const std::vector<std::uint8_t> pcx = Pcx(text, height);
    const std::string name = "ref" + std::to_string(call) + ".pcx";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool ok = write(fd, pcx.data(), pcx.size()) == static_cast<ssize_t>(pcx.size());
    close(fd);
    unlink(name.c_str());
    return ok && !pcx.empty();
  }

 private:
  struct Glyph {
    int left = 0, top = 0, width = 0, rows = 0, pitch = 0;
    std::vector<std::uint8_t> bits;
  };

  struct Size {
    FT_Size size = nullptr;
    hb_font_t* font = nullptr;
    int ascent = 0;
    int descent = 0;
    std::map<unsigned, Glyph> glyphs;

    ~Size() {
      if (font) hb_font_destroy(font);
      if (size) FT_Done_Size(size);
    }

    const Glyph& Rendered(FT_Face face, unsigned index) {
      if (auto it = glyphs.find(index); it != glyphs.end()) return it->second;
      Glyph g;
      if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) == 0 &&
          FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) == 0) {
        const FT_Bitmap& b = face->glyph->bitmap;
        g = {face->glyph->bitmap_left,
             face->glyph->bitmap_top,
             static_cast<int>(b.width),
             static_cast<int>(b.rows),
             b.pitch,
             {}};
        g.bits.assign(b.buffer, b.buffer + static_cast<std::size_t>(b.pitch) * b.rows);
      }
      return glyphs.emplace(index, std::move(g)).first->second;
    }
  };

  static std::int64_t Pixels(std::int64_t v) { return (v + 32) >> 6; }

  // The cell height as the library reads it: the whole Windows ascent and
  // descent of the face in `height` pixels.
  Size* SizeOf(int height) {
    if (auto it = sizes_.find(height); it != sizes_.end()) return it->second.get();
    if (!face_) return nullptr;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    if (!os2) return nullptr;
    const double cell = os2->usWinAscent + os2->usWinDescent;
    auto s = std::make_unique<Size>();
    s->ascent = static_cast<int>(std::lround(os2->usWinAscent * height / cell));
    s->descent = height - s->ascent;
    const auto em = static_cast<FT_F26Dot6>(std::lround(height * face_->units_per_EM / cell * 64));
    if (FT_New_Size(face_, &s->size) != 0) return nullptr;
    FT_Activate_Size(s->size);
    FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_NOMINAL, em, em, 0, 0};
    if (FT_Request_Size(face_, &request) != 0) return nullptr;
    s->font = hb_ft_font_create_referenced(face_);
    hb_ft_font_set_load_flags(s->font, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO);
    return sizes_.emplace(height, std::move(s)).first->second.get();
  }

  // Clears the glyph's ink (1 = white) from the bitmap, clipped to it.
  void Ink(const Glyph& g, std::int64_t x, std::int64_t y, int width, int rows, int stride) {
    for (int r = 0; r < g.rows; ++r) {
      if (y + r < 0 || y + r >= rows) continue;
      std::uint8_t* to = bits_.data() + (y + r) * stride;
      const std::uint8_t* from = g.bits.data() + r * g.pitch;
      for (int c = 0; c < g.width; ++c) {
        const std::int64_t at = x + c;
        if (at >= 0 && at < width && (from[c >> 3] & (0x80 >> (c & 7)))) {
          to[at >> 3] &= static_cast<std::uint8_t>(~(0x80 >> (at & 7)));
        }
      }
    }
  }

  // The version-5 PCX of the bitmap: the header and the rows run-length coded.
  std::vector<std::uint8_t> Coded(int width, int rows, int stride) {
    std::vector<std::uint8_t> out(128, 0);
    out[0] = 10, out[1] = 5, out[2] = 1, out[3] = 1;
    out[8] = static_cast<std::uint8_t>(width - 1),
    out[9] = static_cast<std::uint8_t>((width - 1) >> 8);
    out[10] = static_cast<std::uint8_t>(rows - 1),
    out[11] = static_cast<std::uint8_t>((rows - 1) >> 8);
    out[65] = 1;
    out[66] = static_cast<std::uint8_t>(stride), out[67] = static_cast<std::uint8_t>(stride >> 8);
    out[68] = 1;
    for (int r = 0; r < rows; ++r) {
      const std::uint8_t* row = bits_.data() + r * stride;
      for (int i = 0; i < stride;) {
        int n = 1;
        while (i + n < stride && n < 63 && row[i + n] == row[i]) ++n;
        if (n > 1 || row[i] >= 0x40) out.push_back(static_cast<std::uint8_t>(0xC0 | n));
        out.push_back(row[i]);
        i += n;
      }
    }
    return out;
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  hb_buffer_t* buffer_ = nullptr;
  std::map<int, std::unique_ptr<Size>> sizes_;
  std::vector<std::int64_t> pens_;
  std::vector<std::uint8_t> bits_;
};

}  // namespace zvx::bench

#endif
