#include "os/posix/text/real_font.h"

#include FT_OUTLINE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace zvx::os::posix {

namespace {

// The largest em FreeType sizes a face to (its pixels per em are 16-bit). A
// larger one gives a cell taller than any image the device can store, so
// such a font measures as too large and is never drawn at a wrong size.
constexpr double kMaxEm = 65535;
constexpr std::int64_t kMaxArgument = 1 << 20;
// The shear of a synthetic italic where fontconfig gives none (about 12
// degrees), as 16.16.
constexpr FT_Fixed kObliqueShear = 0x0366A;
// Rendered glyphs kept per font, in bytes of their images.
constexpr std::size_t kMaxCachedGlyphBytes = 8u << 20;

std::int64_t Clamp(std::int64_t v) { return std::clamp(v, -kMaxArgument, kMaxArgument); }

FT_F26Dot6 To26Dot6(double px) {
  return static_cast<FT_F26Dot6>(std::lround(std::clamp(px, 1.0, kMaxEm) * 64));
}

// A band of `thickness` rows centred on `centre`, kept inside a cell of
// `cell` rows.
Band BandIn(int centre, int thickness, int cell) {
  thickness = std::clamp(thickness, 1, std::max(cell, 1));
  return {std::clamp(centre - thickness / 2, 0, std::max(cell - thickness, 0)), thickness};
}

}  // namespace

std::unique_ptr<RealFont> RealFont::Make(const FontSpec& spec, const std::string& face) {
  std::unique_ptr<RealFont> f(new (std::nothrow) RealFont);
  if (!f) return nullptr;
  f->spec_ = spec;
  f->spec_.face = nullptr;
  f->family_ = face;
  f->underline_ = spec.underline != 0;
  f->strikeOut_ = spec.strikeOut != 0;
  f->query_ = {f->family_.c_str(), FcWeightOf(spec.weight), FcSlantOf(spec.italic != 0)};
  const auto ref = MatchFace(f->query_);
  if (!ref) return nullptr;

  const FT_Face ft = ref->face;
  const double units = ft->units_per_EM > 0 ? ft->units_per_EM : 1000.0;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  double winAscent =
      os2 && os2->usWinAscent + os2->usWinDescent > 0 ? os2->usWinAscent : ft->ascender;
  double winDescent =
      os2 && os2->usWinAscent + os2->usWinDescent > 0 ? os2->usWinDescent : -ft->descender;
  if (winAscent + winDescent <= 0) {
    winAscent = units * 0.8;
    winDescent = units * 0.2;
  }
  const double cell = winAscent + winDescent;

  // Positive: the cell height; negative: the character height (the em).
  std::int64_t height = Clamp(spec.height);
  if (height == 0) height = -kDefaultCharHeight;
  double emY = 0;
  if (height > 0) {
    emY = static_cast<double>(height) * units / cell;
    f->ascent_ = static_cast<int>(std::lround(winAscent * static_cast<double>(height) / cell));
    f->descent_ = static_cast<int>(height) - f->ascent_;
  } else {
    emY = static_cast<double>(-height);
    f->ascent_ = static_cast<int>(std::lround(winAscent * emY / units));
    f->descent_ = static_cast<int>(std::lround(winDescent * emY / units));
  }
  // The width is the average character width; 0 keeps the face's proportions.
  const double average = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : units / 2;
  const std::int64_t width = std::llabs(Clamp(spec.width));
  const double emX = width == 0 ? emY : static_cast<double>(width) * units / average;
  f->oversize_ = emX > kMaxEm || emY > kMaxEm;
  f->emX_ = To26Dot6(emX);
  f->emY_ = To26Dot6(emY);
  if (f->AddFace(*ref) != 0) return nullptr;

  const double scale = emY / units;
  double underPos = ft->underline_position;
  double underThick = ft->underline_thickness;
  if (underThick <= 0) {
    underThick = units / 20;
    underPos = -units / 10;
  }
  const int cellRows = f->CellHeight();
  const int underRows = static_cast<int>(std::lround(underThick * scale));
  f->underlineBand_ =
      BandIn(f->ascent_ - static_cast<int>(std::lround(underPos * scale)), underRows, cellRows);
  const bool hasStrike = os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0;
  const double strikePos = hasStrike ? os2->yStrikeoutPosition : units * 0.26;
  const double strikeThick = hasStrike ? os2->yStrikeoutSize : underThick;
  const int strikeRows = std::max(1, static_cast<int>(std::lround(strikeThick * scale)));
  // The stroke's position is its top edge above the baseline.
  f->strikeOutBand_ =
      BandIn(f->ascent_ - static_cast<int>(std::lround(strikePos * scale)) + strikeRows / 2,
             strikeRows, cellRows);
  return f;
}

RealFont::~RealFont() {
  for (SizedFace& s : faces_) {
    if (s.shaping) hb_font_destroy(s.shaping);
    if (s.size) FT_Done_Size(s.size);
  }
}

int RealFont::AddFace(const FaceRef& ref) {
  SizedFace s;
  s.ref = ref;
  if (FT_New_Size(ref.face, &s.size) != 0) return -1;
  FT_Activate_Size(s.size);
  FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_NOMINAL, emX_, emY_, 0, 0};
  if (FT_Request_Size(ref.face, &request) != 0 ||
      !(s.shaping = hb_ft_font_create_referenced(ref.face))) {
    FT_Done_Size(s.size);
    return -1;
  }
  // Advances as the glyphs are drawn: hinted for one bit per pixel.
  hb_ft_font_set_load_flags(s.shaping, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO);
  // The tables, their lookups and the shaping plans are those of the file,
  // made once for all its fonts; the glyphs and their advances stay this
  // size's, from FreeType.
  if (ref.shaping) hb_font_set_face(s.shaping, ref.shaping);
  // Bold and italic are synthesised where fontconfig asks for it (the face
  // lacks the style; its match then reports the asked-for style as its own)
  // or where the face itself is neither (a fallback face).
  s.embolden = IsBoldWeight(query_.weight) && (ref.embolden || !FaceIsBold(ref.face));
  s.oblique = spec_.italic != 0 && (ref.transformed || !FaceIsItalic(ref.face));
  s.slant = ref.transformed ? ref.matrix : FT_Matrix{0x10000, kObliqueShear, 0, 0x10000};
  try {
    faces_.push_back(s);
  } catch (...) {
    hb_font_destroy(s.shaping);
    FT_Done_Size(s.size);
    return -1;
  }
  return static_cast<int>(faces_.size()) - 1;
}

int RealFont::FaceFor(char32_t c) {
  if (Has(0, c)) return 0;
  if (auto known = faceOf_.find(c); known != faceOf_.end()) return known->second;
  int index = 0;  // the missing-glyph box of the font's own face
  if (const auto ref = FallbackFace(query_, c)) {
    index = -1;
    for (std::size_t i = 0; i < faces_.size() && index < 0; ++i) {
      if (faces_[i].ref.face == ref->face) index = static_cast<int>(i);
    }
    if (index < 0) index = std::max(AddFace(*ref), 0);
  }
  faceOf_.emplace(c, index);
  return index;
}

bool RealFont::Has(int face, char32_t c) const {
  return FT_Get_Char_Index(faces_[static_cast<std::size_t>(face)].ref.face, c) != 0;
}

hb_font_t* RealFont::ShapingFont(int face) {
  SizedFace& s = faces_[static_cast<std::size_t>(face)];
  // Fonts of other sizes share the face. The HarfBuzz font keeps the scale
  // of this size from its making, and its cache of advances with it.
  FT_Activate_Size(s.size);
  return s.shaping;
}

std::int64_t RealFont::ExtraAdvance(int face) const {
  return faces_[static_cast<std::size_t>(face)].embolden ? std::max<FT_Pos>(64, (emY_ / 24) & ~63)
                                                         : 0;
}

const Glyph& RealFont::Rendered(int face, unsigned glyph) {
  const auto key = std::make_pair(face, glyph);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  Glyph g = Render(face, glyph);
  const std::size_t bytes = g.bits.size() + sizeof(Glyph);
  if (bytes > kMaxCachedGlyphBytes / 4) {
    uncached_ = std::move(g);
    return uncached_;
  }
  if (cachedBytes_ + bytes > kMaxCachedGlyphBytes) {
    glyphs_.clear();
    cachedBytes_ = 0;
  }
  cachedBytes_ += bytes;
  return glyphs_.emplace(key, std::move(g)).first->second;
}

const ShapedLine& RealFont::KeepLaidOut(const std::u32string& text, ShapedLine line) {
  std::u32string copy = text;  // the only step that may throw: nothing changed then
  lastText_ = std::move(copy);
  lastLine_ = std::move(line);
  return lastLine_;
}

Glyph RealFont::Render(int faceIndex, unsigned glyph) {
  Glyph g;
  SizedFace& s = faces_[static_cast<std::size_t>(faceIndex)];
  const FT_Face face = s.ref.face;
  FT_Activate_Size(s.size);
  if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    if (s.oblique) FT_Outline_Transform(&slot->outline, &s.slant);
    if (s.embolden) FT_Outline_EmboldenXY(&slot->outline, ExtraAdvance(faceIndex), 0);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return g;
  const FT_Bitmap& b = slot->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_MONO || b.rows == 0 || b.width == 0) return g;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(b.width);
  g.rows = static_cast<int>(b.rows);
  g.pitch = std::abs(b.pitch);
  try {
    g.bits.resize(static_cast<std::size_t>(g.pitch) * static_cast<std::size_t>(g.rows));
  } catch (...) {
    g.width = g.rows = 0;
    return g;
  }
  for (int r = 0; r < g.rows; ++r) {
    const std::ptrdiff_t row = b.pitch >= 0 ? r : g.rows - 1 - r;
    const unsigned char* from = b.buffer + row * g.pitch;
    std::copy(from, from + g.pitch, g.bits.begin() + static_cast<std::ptrdiff_t>(r) * g.pitch);
  }
  return g;
}

}  // namespace zvx::os::posix
