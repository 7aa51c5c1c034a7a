// ZVX_DrawTextTrueTypeW: text in an installed font, drawn into a monochrome
// bitmap on the label printer's device context, stored as a PCX graphic and
// placed on the label.
#include <cstring>
#include <mutex>

#include "commands/steps.h"
#include "os/os.h"
#include "os/text.h"
#include "raster/pcx_writer.h"
#include "raster/text_layout.h"
#include "zvxlab_codes.h"

namespace zvx::raster {

namespace {

constexpr int kDefaultWeight = 400;

// The objects of one call. Release() selects the kept objects back and
// releases what exists in the order: memory DC, font, printer DC, pixel
// buffer, bitmap.
struct Objects {
  os::GdiObject font = 0;
  os::Dc printer = 0;
  os::GdiObject keptFont = 0;
  os::GdiObject bitmap = 0;
  std::uint8_t* pixels = nullptr;
  os::Dc memory = 0;
  os::GdiObject keptBitmap = 0;

  void SelectBack() {
    const os::TextApi& t = os::Text();
    if (keptBitmap) t.SelectObject(memory, keptBitmap);
    if (keptFont) t.SelectObject(printer, keptFont);
    keptBitmap = keptFont = 0;
  }

  Objects() = default;
  Objects(const Objects&) = delete;
  Objects& operator=(const Objects&) = delete;
  // A call that ends early releases everything on its way out.
  ~Objects() { Release(); }

  void Release() {
    const os::TextApi& t = os::Text();
    SelectBack();
    if (memory) t.DeleteDC(memory);
    if (font) t.DeleteObject(font);
    if (printer) t.DeleteDC(printer);
    if (pixels) os::Api().Free(pixels);
    if (bitmap) t.DeleteObject(bitmap);
    font = printer = bitmap = memory = 0;
    pixels = nullptr;
  }
};

// The text layer's caches (faces, realised fonts, their glyphs) are shared by
// every thread: one image is drawn at a time. Only the drawing holds it,
// never a send, so labels built on other threads do not wait for one.
std::mutex& TextLock() {
  static std::mutex lock;
  return lock;
}

// The image's pixels, freed on every way out.
struct Pixels {
  std::uint8_t* bytes = nullptr;
  Pixels() = default;
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  ~Pixels() { os::Api().Free(bytes); }
};

os::Dc OpenPrinter() {
  for (const char* model : os::kPrinterModels) {
    if (os::Dc dc = os::Text().CreateDCA(model)) return dc;
  }
  return 0;
}

}  // namespace

}  // namespace zvx::raster

int zvx::commands::steps::ZVX_DrawTextTrueTypeW(Sink& sink, int x, int y, int height, int width,
                                                const char* face, int direction, int weight,
                                                int italic, int underline, int strikeOut,
                                                const char* name, const char* text) {
  using namespace zvx::raster;
  if (!sink.Open()) return ZVX_E_TRUETYPE_CLOSED;
  const os::TextApi& t = os::Text();
  if (!text) text = "";

  os::FontSpec spec;
  spec.height = height;
  spec.width = width;
  spec.escapement = EscapementOf(direction);
  spec.weight = weight > 0 ? weight : kDefaultWeight;
  spec.italic = static_cast<std::uint32_t>(italic);
  spec.underline = static_cast<std::uint32_t>(underline);
  spec.strikeOut = static_cast<std::uint32_t>(strikeOut);
  spec.face = face ? face : "";

  // Declared in this order, the objects go before the lock on an early return.
  Pixels image;
  std::unique_lock lock(TextLock());
  Objects o;
  o.font = t.CreateFontA(spec);
  if (!o.font) o.font = t.GetStockSystemFont();
  o.printer = OpenPrinter();
  if (!o.printer) return sink.Record(ZVX_E_TRUETYPE_NO_DEVICE);
  o.keptFont = t.SelectObject(o.printer, o.font);

  const auto length = static_cast<int>(std::strlen(text));
  os::TextExtent extent;
  if (!t.GetTextExtentPoint32A(o.printer, text, length, &extent))
    return sink.Record(ZVX_E_TRUETYPE_NO_DEVICE);
  const std::int64_t W = RoundUp32(extent.cx);
  const std::int64_t H = RoundUp32(extent.cy);
  // Nothing to draw: nothing is stored or placed.
  if (W <= 0 || H <= 0) return sink.Record(0);
  const TextLayout layout = LayoutText(direction, W, H);
  // An image whose size the PCX header cannot state is refused before it is made.
  if (!FitsPcx(layout.bitmapWidth, layout.bitmapHeight)) return sink.Record(ZVX_E_PCX_TOO_LARGE);
  const int bw = static_cast<int>(layout.bitmapWidth);
  const int bh = static_cast<int>(layout.bitmapHeight);
  o.bitmap = t.CreateBitmap(bw, bh);
  if (!o.bitmap) return sink.Record(ZVX_E_TRUETYPE_NO_IMAGE);

  // W is a multiple of 32, so W / 8 * H is W * H / 8 exactly, and never
  // overflows a 32-bit size (at most 8192 * 65536).
  const std::size_t bytes = static_cast<std::size_t>(W / 8) * static_cast<std::size_t>(H);
  o.pixels = static_cast<std::uint8_t*>(os::Api().Alloc(bytes));
  if (!o.pixels) return sink.Record(ZVX_E_TRUETYPE_NO_IMAGE);
  std::memset(o.pixels, 0xFF, bytes);
  t.SetBitmapBits(o.bitmap, static_cast<std::uint32_t>(bytes), o.pixels);

  o.memory = t.CreateCompatibleDC(o.printer);
  if (!o.memory) return sink.Record(ZVX_E_TRUETYPE_NO_DEVICE);
  BitmapInfoHeader info;
  info.biWidth = bw;
  info.biHeight = bh;
  int gotWidth = 0;
  int gotHeight = 0;
  if (t.GetBitmapSize(o.bitmap, &gotWidth, &gotHeight) && gotWidth == bw && gotHeight == bh) {
    info.biWidth = gotWidth;
    info.biHeight = gotHeight;
  }
  o.keptBitmap = t.SelectObject(o.memory, o.bitmap);
  t.SelectObject(o.memory, o.font);
  t.TextOutA(o.memory, static_cast<int>(layout.originX), static_cast<int>(layout.originY), text,
             length);
  t.GetBitmapBits(o.bitmap, static_cast<std::uint32_t>(bytes), o.pixels);

  // The pixels are all the store needs: the drawing's objects go, and the lock.
  image.bytes = o.pixels;
  o.pixels = nullptr;
  o.Release();
  lock.unlock();

  const int result = sink.Record(StoreBitmapAsPcx(sink, info, image.bytes, name));
  // A failed placement records its own code; the store's result is returned.
  if (result == 0) ZVX_DrawPcxGraphics(sink, x, y, name);
  return result;
}
