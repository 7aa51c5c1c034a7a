// A strict reader of the PCX files the library writes (version 5, 1 bit, one
// plane, run-length coded rows that never run past a row's end), and the
// image operations the tests compare with.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zvx::test {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;  // one byte per pixel: 1 = ink (a 0 bit)

  bool At(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x] != 0; }
  int InkCount() const;
  // Ink pixels in the rectangle [x0, x1) x [y0, y1).
  int InkIn(int x0, int y0, int x1, int y1) const;
  // Rows holding ink in at least `fraction` of the columns [x0, x1).
  int SolidRows(int x0, int x1, double fraction) const;
  bool operator==(const Image&) const = default;
};

Image Rotate180(const Image& in);
Image RotateCounterClockwise(const Image& in);  // a quarter turn
Image RotateClockwise(const Image& in);
// Pixels that differ, for images of the same size; -1 otherwise.
int Differences(const Image& a, const Image& b);

struct PcxHeader {
  int bitsPerPixel = 0;
  int xmax = 0;
  int ymax = 0;
  int planes = 0;
  int bytesPerLine = 0;
  int paletteInfo = 0;
};

// Decodes a whole file; nullopt (and `error` says why) when anything in it
// is not what the library writes, or bytes are left over.
std::optional<Image> DecodePcx(const std::string& file, PcxHeader* header = nullptr,
                               std::string* error = nullptr);

// Writes the image as a plain PBM (black = ink), for looking at it.
void WritePbm(const Image& image, const std::string& path);

}  // namespace zvx::test
