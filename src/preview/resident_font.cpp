#include "preview/resident_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

namespace zvx::preview {

namespace {

// The cells at 203 dpi.
constexpr Cell kCells[] = {{8, 12}, {10, 16}, {12, 20}, {14, 24}, {32, 48}};
constexpr int kCellDpi = 203;

// Bytes of glyphs kept by one Glyphs, and by the process for every render;
// all dropped at once beyond this.
constexpr std::size_t kMaxGlyphBytes = std::size_t{16} << 20;
// What making a glyph costs apart from its dots (sizing the face, loading
// and rasterising the outline), in dots.
constexpr long long kGlyphDots = 65536;
// fontconfig does not survive memory running out while it reads its
// configuration (it goes on to crash in FcFontMatch): it is started only
// with this much room to spare, else the render runs out of memory there.
constexpr std::size_t kFontconfigRoom = std::size_t{16} << 20;

class Face {
 public:
  Face() {
    if (FT_Init_FreeType(&library_) != 0) return;
    const std::string path = FindFile();
    if (path.empty() || FT_New_Face(library_, path.c_str(), 0, &face_) != 0) face_ = nullptr;
  }
  ~Face() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  bool Found() const { return face_ != nullptr; }

  // The face scaled so that its advance fills the cell's width and its
  // ascent and descent its height; the glyph clipped to the cell.
  Image Render(unsigned char c, Cell cell);

 private:
  static std::string FindFile() {
    std::string file;
    void* room = std::malloc(kFontconfigRoom);
    if (!room) throw std::bad_alloc();
    std::free(room);
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return file;
    FcPattern* pattern =
        FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans Mono:spacing=mono"));
    if (pattern) {
      FcConfigSubstitute(config, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result = FcResultNoMatch;
      if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
          file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return file;
  }

  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  FT_UInt sizedWidth_ = 0;  // the size the face was last set to
  FT_UInt sizedHeight_ = 0;
};

Image Face::Render(unsigned char c, Cell cell) {
  Image mask(cell.width, cell.height);
  const double upem = face_->units_per_EM;
  const double advance = face_->max_advance_width > 0 ? face_->max_advance_width : upem * 0.6;
  const double tall =
      face_->ascender - face_->descender > 0 ? face_->ascender - face_->descender : upem;
  const auto pw = static_cast<FT_UInt>(std::max(1L, std::lround(cell.width * upem / advance)));
  const auto ph = static_cast<FT_UInt>(std::max(1L, std::lround(cell.height * upem / tall)));
  // Sizing the face is most of the work of a small glyph: done when the size changes.
  if (pw != sizedWidth_ || ph != sizedHeight_) {
    sizedWidth_ = sizedHeight_ = 0;
    if (FT_Set_Pixel_Sizes(face_, pw, ph) != 0) return mask;
    sizedWidth_ = pw;
    sizedHeight_ = ph;
  }
  if (FT_Load_Char(face_, c, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
    return mask;
  const FT_GlyphSlot g = face_->glyph;
  const FT_Bitmap& b = g->bitmap;
  if (b.pixel_mode != FT_PIXEL_MODE_MONO) return mask;
  const long baseline = std::lround(face_->ascender * ph / tall);
  const long left = g->bitmap_left;
  const long top = baseline - g->bitmap_top;
  for (unsigned row = 0; row < b.rows; ++row) {
    const unsigned char* bits = b.buffer + static_cast<long>(row) * b.pitch;
    for (unsigned col = 0; col < b.width; ++col) {
      if (!(bits[col >> 3] & (0x80 >> (col & 7)))) continue;
      mask.Set(static_cast<int>(left + col), static_cast<int>(top + row), 1);
    }
  }
  return mask;
}

// The face and the glyphs made with it, shared by every Glyphs of the
// process (renders on several threads at once): FreeType calls on it one at
// a time. A glyph stays as long as a Glyphs holds it, dropped here or not.
struct SharedFace {
  std::mutex mutex;
  Face face;
  std::unordered_map<std::uint64_t, std::shared_ptr<const Image>> glyphs;
  std::size_t bytes = 0;

  std::shared_ptr<const Image> Glyph(std::uint64_t key, unsigned char c, Cell cell) {
    const std::lock_guard lock(mutex);
    if (auto it = glyphs.find(key); it != glyphs.end()) return it->second;
    const std::size_t size = static_cast<std::size_t>(cell.width) * cell.height;
    if (bytes + size > kMaxGlyphBytes) {
      glyphs.clear();
      bytes = 0;
    }
    bytes += size;
    return glyphs[key] = std::make_shared<const Image>(face.Render(c, cell));
  }
};
SharedFace& TheFace() {
  static SharedFace shared;
  return shared;
}

}  // namespace

Cell ResidentCell(int font, int dpi) {
  const Cell cell = kCells[std::clamp(font, 1, 5) - 1];
  if (dpi == kCellDpi) return cell;
  const auto scaled = [&](int dots) {
    return static_cast<int>(std::max(1L, std::lround(static_cast<double>(dots) * dpi / kCellDpi)));
  };
  return {scaled(cell.width), scaled(cell.height)};
}

std::string ScaledCellNote(int font, int dpi) {
  if (dpi == kCellDpi) return {};
  const Cell from = ResidentCell(font, kCellDpi);
  const Cell to = ResidentCell(font, dpi);
  return "resident font " + std::to_string(std::clamp(font, 1, 5)) + " at " + std::to_string(dpi) +
         " dpi drawn in cells of " + std::to_string(to.width) + " x " + std::to_string(to.height) +
         " dots, its " + std::to_string(from.width) + " x " + std::to_string(from.height) +
         " at 203 dpi scaled";
}

const Image& Glyphs::Glyph(unsigned char c, Cell cell, long long* made) {
  const std::uint64_t key =
      (std::uint64_t(cell.width) << 40) | (std::uint64_t(cell.height) << 16) | c;
  if (auto it = cache_.find(key); it != cache_.end()) return *it->second;
  const std::size_t bytes = static_cast<std::size_t>(cell.width) * cell.height;
  if (bytes_ + bytes > kMaxGlyphBytes) {
    cache_.clear();
    bytes_ = 0;
  }
  // Counted as made whether or not another render made it before.
  if (made) *made += kGlyphDots + static_cast<long long>(bytes);
  bytes_ += bytes;
  return *(cache_[key] = TheFace().Glyph(key, c, cell));
}

Image Glyphs::Draw(std::string_view text, Cell cell, bool* fontFound, long long* made) {
  *fontFound = TheFace().face.Found();
  Image mask(static_cast<int>(text.size()) * cell.width, cell.height);
  for (std::size_t n = 0; n < text.size(); ++n) {
    const int x0 = static_cast<int>(n) * cell.width;
    const auto c = static_cast<unsigned char>(text[n]);
    if (!*fontFound) {
      // A frame one dot inside the cell stands for the letter.
      for (int x = 1; x < cell.width - 1; ++x) {
        mask.Set(x0 + x, 1, 1);
        mask.Set(x0 + x, cell.height - 2, 1);
      }
      for (int y = 1; y < cell.height - 1; ++y) {
        mask.Set(x0 + 1, y, 1);
        mask.Set(x0 + cell.width - 2, y, 1);
      }
      continue;
    }
    if (c < 0x21 || (c >= 0x7F && c < 0xA1)) continue;  // blanks and control bytes
    // The glyph fills its cell and the cells do not overlap: rows are copied.
    const Image& g = Glyph(c, cell, made);
    for (int y = 0; y < cell.height; ++y) {
      const auto from = g.ink.begin() + static_cast<std::ptrdiff_t>(y) * cell.width;
      std::copy(from, from + cell.width,
                mask.ink.begin() + static_cast<std::ptrdiff_t>(y) * mask.width + x0);
    }
  }
  return mask;
}

Image DrawCells(std::string_view text, Cell cell, bool* fontFound) {
  static std::mutex mutex;
  static Glyphs glyphs;
  const std::lock_guard lock(mutex);
  return glyphs.Draw(text, cell, fontFound);
}

}  // namespace zvx::preview
