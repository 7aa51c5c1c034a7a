#include "preview/pcx.h"

#include <cstdint>
#include <vector>

namespace zvx::preview {

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr long long kMaxDots = 64LL * 1024 * 1024;

unsigned Get16(std::string_view f, std::size_t at) {
  return static_cast<unsigned char>(f[at]) | (static_cast<unsigned char>(f[at + 1]) << 8);
}

}  // namespace

bool DecodePcx(std::string_view f, Image* image, std::string* why) {
  if (f.size() < kHeaderSize || static_cast<unsigned char>(f[0]) != 10) {
    *why = "not a PCX file";
    return false;
  }
  const int encoding = static_cast<unsigned char>(f[2]);
  const int bits = static_cast<unsigned char>(f[3]);
  const int planes = static_cast<unsigned char>(f[65]);
  if (bits != 1 || planes != 1 || encoding > 1) {
    *why = "only 1-bit, one-plane PCX images are drawn (this one has " + std::to_string(bits) +
           " bits and " + std::to_string(planes) + " planes)";
    return false;
  }
  const unsigned xmin = Get16(f, 4), ymin = Get16(f, 6), xmax = Get16(f, 8), ymax = Get16(f, 10);
  const std::size_t bytesPerLine = Get16(f, 66);
  if (xmax < xmin || ymax < ymin) {
    *why = "the PCX header gives an empty image";
    return false;
  }
  const int width = static_cast<int>(xmax - xmin + 1);
  const int height = static_cast<int>(ymax - ymin + 1);
  if (bytesPerLine * 8 < static_cast<std::size_t>(width) ||
      static_cast<long long>(width) * height > kMaxDots) {
    *why = "the PCX header's sizes do not fit together";
    return false;
  }
  // Runs may cross the end of a row: the data is decoded as one sequence.
  // Two bytes give at most 63, so a file too short for its rows ends here.
  const std::size_t total = bytesPerLine * static_cast<std::size_t>(height);
  if (total / 32 > f.size()) {
    *why = "the PCX data is too short for its " + std::to_string(height) + " rows";
    return false;
  }
  std::vector<std::uint8_t> raw;
  raw.reserve(total);
  std::size_t at = kHeaderSize;
  while (raw.size() < total && at < f.size()) {
    const auto b = static_cast<std::uint8_t>(f[at++]);
    if (encoding == 1 && (b & 0xC0) == 0xC0) {
      if (at >= f.size()) break;
      const auto v = static_cast<std::uint8_t>(f[at++]);
      raw.insert(raw.end(), std::min<std::size_t>(b & 0x3F, total - raw.size()), v);
    } else {
      raw.push_back(b);
    }
  }
  if (raw.size() < total) {
    *why = "the PCX data ends after " + std::to_string(raw.size()) + " of " +
           std::to_string(total) + " bytes";
    return false;
  }
  *image = Image(width, height);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = raw.data() + static_cast<std::size_t>(y) * bytesPerLine;
    for (int x = 0; x < width; ++x)
      if (!(row[x >> 3] & (0x80 >> (x & 7)))) image->Set(x, y, 1);
  }
  return true;
}

}  // namespace zvx::preview
