#include "read_back.h"

#ifdef ZVX_TOOL_ZXING
#define ZX_USE_UTF8 1  // zxing-cpp gives texts as UTF-8
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>
#endif

namespace zvx::tool {

#ifdef ZVX_TOOL_ZXING

namespace {

struct Format {
  std::string_view symbology;  // as the check names it
  ZXing::BarcodeFormat format;
};
const Format kFormats[] = {
    {"Code 39", ZXing::BarcodeFormat::Code39},   {"Code 93", ZXing::BarcodeFormat::Code93},
    {"Code 128", ZXing::BarcodeFormat::Code128}, {"GS1-128", ZXing::BarcodeFormat::Code128},
    {"Codabar", ZXing::BarcodeFormat::Codabar},  {"EAN-13", ZXing::BarcodeFormat::EAN13},
    {"EAN-8", ZXing::BarcodeFormat::EAN8},       {"UPC-A", ZXing::BarcodeFormat::UPCA},
    {"UPC-E", ZXing::BarcodeFormat::UPCE},       {"Interleaved 2 of 5", ZXing::BarcodeFormat::ITF},
    {"PDF417", ZXing::BarcodeFormat::PDF417},
};

preview::ReadBackResult Read(const preview::Image& picture, const std::string& symbology) {
  preview::ReadBackResult out;
  const auto* f = std::find_if(std::begin(kFormats), std::end(kFormats),
                               [&](const Format& k) { return k.symbology == symbology; });
  if (f == std::end(kFormats)) return out;  // Postnet, Plessey, MSI
  out.checked = true;
  std::vector<std::uint8_t> grey(picture.ink.size());
  for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = picture.ink[i] ? 0 : 255;
  ZXing::DecodeHints hints;
  // First as a pure symbol (it is cut out upright with its quiet zone, no
  // perspective), which a symbol printed well reads as; only one that does
  // not is searched for and scanned row by row before it counts as unread.
  hints.setIsPure(true);
  hints.setTryHarder(false);
  hints.setTryRotate(false);  // the picture is upright
  hints.setFormats(f->format);
  hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
  // The picture is black and white already, at the size it is read.
  hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
  hints.setTryDownscale(false);
  const ZXing::ImageView view(grey.data(), picture.width, picture.height, ZXing::ImageFormat::Lum);
  ZXing::Result r = ZXing::ReadBarcode(view, hints);
  if (!r.isValid()) r = ZXing::ReadBarcode(view, hints.setIsPure(false).setTryHarder(true));
  out.found = r.isValid();
  if (out.found) out.text = r.text();
  return out;
}

}  // namespace

preview::ReadBack BarcodeReader() { return Read; }

#else

preview::ReadBack BarcodeReader() { return {}; }

#endif

preview::CheckOptions CheckOptions(const preview::Options& limits, bool strict) {
  preview::CheckOptions options;
  options.render = limits;
  options.strict = strict;
  options.readBack = BarcodeReader();
  return options;
}

}  // namespace zvx::tool
