/*
 * Decodes PCX files into one byte per pixel and offers the counting, turning and comparing that
 * tests apply to the result. DecodePcx checks the header, expands each row's runs and inverts the
 * bits into ink; the three rotations share Remap and differ only in their coordinate mapping.
 */
#include "support/pcx_image.h"

#include <fstream>

namespace zvx::test {

int Image::InkCount() const { return InkIn(0, 0, width, height); }

int Image::InkIn(int x0, int y0, int x1, int y1) const {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) n += At(x, y);
  }
  return n;
}

int Image::SolidRows(int x0, int x1, double fraction) const {
  int rows = 0;
  for (int y = 0; y < height; ++y) {
    // The comparison counts as 0 or 1: over 200 columns with fraction 0.9, a row needs at least
    // 180 ink pixels.
    rows += InkIn(x0, y, x1, y + 1) >= fraction * (x1 - x0);
  }
  return rows;
}

namespace {

// The map takes a source pixel to its place in the result. It must stay inside width x height,
// because the write below is not range-checked.
template <class Map>
Image Remap(const Image& in, int width, int height, Map map) {
  Image out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < in.height; ++y) {
    for (int x = 0; x < in.width; ++x) {
      auto [ox, oy] = map(x, y);
      out.ink[static_cast<std::size_t>(oy) * width + ox] = in.At(x, y);
    }
  }
  return out;
}

// Low byte first: 0x80 0x02 gives 640. The casts keep bytes above 127 from turning negative.
int Le16(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

Image Rotate180(const Image& in) {
  return Remap(in, in.width, in.height, [&](int x, int y) {
    return std::pair{in.width - 1 - x, in.height - 1 - y};
  });
}

// In an image 4 wide and 3 high, the top right pixel (3, 0) lands at (0, 0).
Image RotateCounterClockwise(const Image& in) {
  return Remap(in, in.height, in.width, [&](int x, int y) {
    return std::pair{y, in.width - 1 - x};
  });
}

// In an image 4 wide and 3 high, the top left pixel (0, 0) lands at (2, 0), the new top right
// corner.
Image RotateClockwise(const Image& in) {
  return Remap(in, in.height, in.width, [&](int x, int y) {
    return std::pair{in.height - 1 - y, x};
  });
}

int Differences(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  int n = 0;
  for (std::size_t i = 0; i < a.ink.size(); ++i) n += a.ink[i] != b.ink[i];
  return n;
}

std::optional<Image> DecodePcx(const std::string& f, PcxHeader* header, std::string* error) {
  if (f.size() < 128) return Fail(error, "shorter than the header"), std::nullopt;
  PcxHeader h;
  h.bitsPerPixel = static_cast<unsigned char>(f[3]);
  h.xmax = Le16(f, 8);
  h.ymax = Le16(f, 10);
  h.planes = static_cast<unsigned char>(f[65]);
  h.bytesPerLine = Le16(f, 66);
  h.paletteInfo = Le16(f, 68);
  // Filled in before the checks, so a caller can look at the fields of a file that is then
  // refused.
  if (header) *header = h;
  if (f[0] != 10 || f[1] != 5 || f[2] != 1 || h.bitsPerPixel != 1 || h.planes != 1 ||
      h.paletteInfo != 1 || Le16(f, 4) != 0 || Le16(f, 6) != 0) {
    return Fail(error, "header fields"), std::nullopt;
  }
  Image img{h.xmax + 1, h.ymax + 1, {}};
  if (h.bytesPerLine != img.width / 8) return Fail(error, "bytes per line"), std::nullopt;
  img.ink.assign(static_cast<std::size_t>(img.width) * img.height, 0);
  std::size_t at = 128;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(h.bytesPerLine));
  for (int y = 0; y < img.height; ++y) {
    std::size_t filled = 0;
    while (filled < row.size()) {
      if (at >= f.size()) return Fail(error, "data ends early"), std::nullopt;
      auto b = static_cast<std::uint8_t>(f[at++]);
      std::size_t count = 1;
      // A byte from 0xC0 up is a run length plus 0xC0, followed by the value: 0xC5 0x00 stands for
      // five zero bytes, 40 ink pixels. Smaller bytes stand for themselves.
      if (b >= 0xC0) {
        count = b - 0xC0u;
        if (at >= f.size()) return Fail(error, "run without value"), std::nullopt;
        b = static_cast<std::uint8_t>(f[at++]);
      }
      // Besides enforcing the format, this keeps the writes into row within its bounds.
      if (count == 0 || filled + count > row.size()) {
        return Fail(error, "run crosses a row end"), std::nullopt;
      }
      for (std::size_t i = 0; i < count; ++i) row[filled++] = b;
    }
    for (int x = 0; x < img.width; ++x) {
      // The leftmost pixel is the highest bit: x = 10 tests mask 0x20 of byte 1. A clear bit
      // becomes ink 1.
      img.ink[static_cast<std::size_t>(y) * img.width + x] = !(row[x >> 3] & (0x80 >> (x & 7)));
    }
  }
  if (at != f.size()) return Fail(error, "bytes after the last row"), std::nullopt;
  return img;
}

void WritePbm(const Image& image, const std::string& path) {
  std::ofstream out(path);
  out << "P1\n" << image.width << ' ' << image.height << '\n';
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) out << (image.At(x, y) ? '1' : '0');
    out << '\n';
  }
}

}  // namespace zvx::test
