// The win32 back-end's text table: the Windows graphics interface itself.
#include "os/text.h"
#include "os/win32/windows_headers.h"

namespace zvx::os {

namespace {

// GDI handles cross the table as plain integers and are turned back into their handle type only at
// the call. A null handle becomes 0, so 0 is what the creating functions below return on failure.
template <class H>
H ToGdi(std::intptr_t h) {
  return reinterpret_cast<H>(h);
}
std::intptr_t FromGdi(const void* h) { return reinterpret_cast<std::intptr_t>(h); }

GdiObject GdiCreateFont(const FontSpec& s) {
  return FromGdi(::CreateFontA(s.height, s.width, s.escapement, s.orientation, s.weight, s.italic,
                               s.underline, s.strikeOut, s.charSet, s.outPrecision, s.clipPrecision,
                               s.quality, s.pitchAndFamily, s.face));
}

// A stock object belongs to the system and needs no GdiDeleteObject.
GdiObject GdiStockSystemFont() { return FromGdi(::GetStockObject(SYSTEM_FONT)); }

// The model serves as both driver and device name; the null last argument leaves the driver's
// default settings in force.
Dc GdiCreateDC(const char* model) { return FromGdi(::CreateDCA(model, model, "", nullptr)); }

Dc GdiCreateCompatibleDC(Dc dc) { return FromGdi(::CreateCompatibleDC(ToGdi<HDC>(dc))); }

// Gives back the object that was selected before, which the caller needs to restore before
// deleting its own. GDI reports failure as null or as HGDI_ERROR, depending on the kind of object;
// both come out as 0.
GdiObject GdiSelectObject(Dc dc, GdiObject object) {
  HGDIOBJ before = ::SelectObject(ToGdi<HDC>(dc), ToGdi<HGDIOBJ>(object));
  return before == HGDI_ERROR ? 0 : FromGdi(before);
}

bool GdiTextExtent(Dc dc, const char* text, int length, TextExtent* out) {
  SIZE size{};
  // A failed measurement leaves `out` as it was.
  if (!::GetTextExtentPoint32A(ToGdi<HDC>(dc), text, length, &size)) return false;
  out->cx = size.cx;
  out->cy = size.cy;
  return true;
}

// One plane of one bit per pixel, a monochrome bitmap. With no initial bits its contents are
// undefined until they are set or drawn.
GdiObject GdiCreateBitmap(int width, int height) {
  return FromGdi(::CreateBitmap(width, height, 1, 1, nullptr));
}

// GDI takes the rows padded to 16 bits: a width of 10 uses 2 bytes a row, a width of 17 uses 4.
// The result is the number of bytes copied, 0 on failure.
long GdiSetBitmapBits(GdiObject bitmap, std::uint32_t size, const void* bits) {
  return ::SetBitmapBits(ToGdi<HBITMAP>(bitmap), size, bits);
}

long GdiGetBitmapBits(GdiObject bitmap, std::uint32_t size, void* bits) {
  return ::GetBitmapBits(ToGdi<HBITMAP>(bitmap), static_cast<LONG>(size), bits);
}

bool GdiBitmapSize(GdiObject bitmap, int* width, int* height) {
  BITMAP info{};
  // The call returns how many bytes it stored; anything but a whole BITMAP counts as failure, with
  // width and height not written.
  if (::GetObjectA(ToGdi<HGDIOBJ>(bitmap), sizeof info, &info) != sizeof info) return false;
  *width = info.bmWidth;
  *height = info.bmHeight;
  return true;
}

bool GdiTextOut(Dc dc, int x, int y, const char* text, int length) {
  return ::TextOutA(ToGdi<HDC>(dc), x, y, text, length) != FALSE;
}

bool GdiDeleteObject(GdiObject object) { return ::DeleteObject(ToGdi<HGDIOBJ>(object)) != FALSE; }

bool GdiDeleteDC(Dc dc) { return ::DeleteDC(ToGdi<HDC>(dc)) != FALSE; }

}  // namespace

// GDI keeps realised fonts itself; nothing is kept here.
void ReleaseKeptFonts() {}

// The functions above have internal linkage, so this table is the only way to reach them from
// other files. Its entries follow TextApi's member order, as designated initialisers require.
const TextApi& NativeText() {
  static constexpr TextApi kTable = {
      .CreateFontA = GdiCreateFont,
      .GetStockSystemFont = GdiStockSystemFont,
      .CreateDCA = GdiCreateDC,
      .CreateCompatibleDC = GdiCreateCompatibleDC,
      .SelectObject = GdiSelectObject,
      .GetTextExtentPoint32A = GdiTextExtent,
      .CreateBitmap = GdiCreateBitmap,
      .SetBitmapBits = GdiSetBitmapBits,
      .GetBitmapBits = GdiGetBitmapBits,
      .GetBitmapSize = GdiBitmapSize,
      .TextOutA = GdiTextOut,
      .DeleteObject = GdiDeleteObject,
      .DeleteDC = GdiDeleteDC,
  };
  return kTable;
}

}  // namespace zvx::os
