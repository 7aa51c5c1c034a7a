/*
 * Turns label streams into images and gives the preview tests ways to check them: through a PNG
 * file, by decoding barcodes or by measuring ink. The functions meet in preview::Image, whose ink
 * is nonzero for a black dot, and the conversions to and from grey bytes keep that sense. They
 * share no state. Failing to write or load an image throws std::runtime_error.
 */
#include "support/picture.h"

#include <png.h>

// Has to stand before the include, since the header picks its text functions by it.
#define ZX_USE_UTF8 1  // zxing-cpp gives texts as UTF-8
#include <ZXing/ReadBarcode.h>

#include <cstdio>
#include <stdexcept>

#include "preview/png.h"

namespace zvx::test {

Rendered RenderBytes(const std::string& stream) {
  Rendered r;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
  r.report = preview::Render(
      {bytes, stream.size()},
      [&](const preview::Image& image, const preview::LabelInfo&) { r.labels.push_back(image); });
  return r;
}

preview::Image PngRoundTrip(const preview::Image& image, const std::string& path) {
  std::string error;
  if (!preview::WritePng(image, 1, path, &error)) throw std::runtime_error(error);
  return ReadPng(path);
}

preview::Image ReadPng(const std::string& path) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) throw std::runtime_error(png.message);
  // Set after the begin call, which fills in the file's own format; libpng then converts whatever
  // was stored to one grey byte per pixel.
  png.format = PNG_FORMAT_GRAY;
  std::vector<png_byte> grey(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, grey.data(), 0, nullptr))
    throw std::runtime_error(png.message);
  preview::Image out(static_cast<int>(png.width), static_cast<int>(png.height));
  // Grey 127 counts as ink, 128 as paper.
  for (std::size_t i = 0; i < grey.size(); ++i) out.ink[i] = grey[i] < 128 ? 1 : 0;
  return out;
}

double PngPixelsPerInch(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error(path + ": cannot open");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_uint_32 x = 0;
  png_uint_32 y = 0;
  int unit = 0;
  // No error handlers were given, so libpng reports an error by jumping back here; the else branch
  // then gives 0 and the cleanup below still runs.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    if (!png_get_pHYs(png, info, &x, &y, &unit) || unit != PNG_RESOLUTION_METER || x != y) x = 0;
  } else {
    x = 0;
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  // Metres to inches: 7992 pixels per metre come out as 202.997.
  return x * 0.0254;
}

std::vector<Decoded> ReadBarcodes(const preview::Image& image) {
  std::vector<std::uint8_t> grey(image.ink.size());
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = image.ink[i] ? 0 : 255;
  ZXing::DecodeHints hints;
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  hints.setFormats(ZXing::BarcodeFormat::Any);
  hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
  // The view only points into grey, which must outlive the reading.
  const ZXing::ImageView view(grey.data(), image.width, image.height, ZXing::ImageFormat::Lum);
  std::vector<Decoded> out;
  for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints))
    out.push_back({ZXing::ToString(r.format()), r.text()});
  return out;
}

Box InkBox(const preview::Image& image) {
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.At(x, y)) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  // x1 stays -1 when no dot was inked.
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

long CountInk(const preview::Image& image, Box b) {
  long n = 0;
  for (int y = b.y; y < b.y + b.h; ++y)
    for (int x = b.x; x < b.x + b.w; ++x) n += image.At(x, y);
  return n;
}

bool HasNote(const std::vector<preview::Note>& notes, int line, const std::string& words) {
  for (const preview::Note& n : notes)
    if ((line == 0 || n.line == line) && n.text.find(words) != std::string::npos) return true;
  return false;
}

std::string NestedForms(int levels) {
  // The innermost form comes first, so each form is defined before one recalls it. With 3 levels,
  // f1 recalls f2 ten times and f3 runs 100 times.
  std::string s = "FS\"f" + std::to_string(levels) + "\"\r\nN\r\nFE\r\n";
  for (int n = levels - 1; n >= 1; --n) {
    s += "FS\"f" + std::to_string(n) + "\"\r\n";
    for (int i = 0; i < 10; ++i) s += "FR\"f" + std::to_string(n + 1) + "\"\r\n";
    s += "FE\r\n";
  }
  return s + "FR\"f1\"\r\n";
}

}  // namespace zvx::test
