// The graphics operations of text rendering, as a table apart from OsApi.
//
// The operations follow the Windows graphics calls they stand for. The win32
// back-end calls GDI; the posix back-end draws with FreeType and fontconfig
// on a device of 203 dots per inch. Tests may install a wrapping table
// (tests/fault/fault.h, through InstallText) that forces a measurement or
// makes a chosen call fail.
//
// Conventions: objects (fonts, bitmaps) and device contexts are opaque
// handles, 0 = none. Operations that make one return 0 on failure; the others
// return false, or 0 bytes, on failure. Nothing here throws.
#pragma once

#include <cstdint>

namespace zvx::os {

using GdiObject = std::intptr_t;
using Dc = std::intptr_t;

// The fields of CreateFontA, in its order.
struct FontSpec {
  int height = 0;      // > 0 cell height, < 0 character height, 0 the default
  int width = 0;       // average character width, 0 the font's own proportions
  int escapement = 0;  // tenths of a degree, counter-clockwise
  int orientation = 0;
  int weight = 400;  // 100..900, 700 bold
  std::uint32_t italic = 0;
  std::uint32_t underline = 0;
  std::uint32_t strikeOut = 0;
  std::uint32_t charSet = 1;         // DEFAULT_CHARSET
  std::uint32_t outPrecision = 4;    // OUT_TT_PRECIS
  std::uint32_t clipPrecision = 1;   // CLIP_CHARACTER_PRECIS
  std::uint32_t quality = 2;         // PROOF_QUALITY
  std::uint32_t pitchAndFamily = 0;  // default pitch, any family
  const char* face = "";
};

// The label printers whose device contexts text is measured and drawn on,
// tried in this order.
inline constexpr const char* kPrinterModels[] = {"ZORVEX M-4471", "ZORVEX M-5583"};

struct TextExtent {
  int cx = 0;
  int cy = 0;
};

struct TextApi {
  // CreateFontA. The font is realised when selected into a device context.
  GdiObject (*CreateFontA)(const FontSpec& spec);
  // GetStockObject(SYSTEM_FONT); deleting it is harmless.
  GdiObject (*GetStockSystemFont)();
  // CreateDCA(model, model, "", nullptr): the printer of that model name.
  Dc (*CreateDCA)(const char* model);
  // CreateCompatibleDC: a memory device context like `dc`.
  Dc (*CreateCompatibleDC)(Dc dc);
  // SelectObject for a font or a bitmap: the object selected before, 0 on failure.
  GdiObject (*SelectObject)(Dc dc, GdiObject object);
  // GetTextExtentPoint32A of `length` bytes with the selected font, unrotated.
  bool (*GetTextExtentPoint32A)(Dc dc, const char* text, int length, TextExtent* out);
  // CreateBitmap(width, height, 1, 1, nullptr): monochrome.
  GdiObject (*CreateBitmap)(int width, int height);
  // SetBitmapBits / GetBitmapBits: rows of whole 16-bit words, top row first,
  // bit 7 leftmost, 1 = white. The bytes copied, 0 on failure.
  long (*SetBitmapBits)(GdiObject bitmap, std::uint32_t size, const void* bits);
  long (*GetBitmapBits)(GdiObject bitmap, std::uint32_t size, void* bits);
  // GetObjectA into a BITMAP: its width and height.
  bool (*GetBitmapSize)(GdiObject bitmap, int* width, int* height);
  // TextOutA of `length` bytes at (x, y): the top-left of the text cell,
  // black on an opaque white background, rotated by the font's escapement.
  bool (*TextOutA)(Dc dc, int x, int y, const char* text, int length);
  bool (*DeleteObject)(GdiObject object);
  bool (*DeleteDC)(Dc dc);
};

// The table in use. Starts as the back-end's own table.
const TextApi& Text();
// The back-end's own table, whatever is installed.
const TextApi& NativeText();
// Installs a table (tests); nullptr restores the native one.
void InstallText(const TextApi* api);
// Frees the realised fonts the back-end keeps between calls (the unload
// hook; a later call realises its font anew).
void ReleaseKeptFonts();

}  // namespace zvx::os
