// A monochrome picture in dots, one byte per dot (1 = ink), and the ways
// the printer lays a mask onto it.
#pragma once

#include <cstdint>
#include <vector>

namespace zvx::preview {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;  // row by row, 1 = black

  Image() = default;
  Image(int w, int h) : width(w), height(h), ink(static_cast<std::size_t>(w) * h, 0) {}
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height &&
           ink[static_cast<std::size_t>(y) * width + x] != 0;
  }
  void Set(int x, int y, std::uint8_t v) {
    if (x >= 0 && y >= 0 && x < width && y < height)
      ink[static_cast<std::size_t>(y) * width + x] = v;
  }
};

// Eight dots' bytes as a word, each byte made 1 where it is ink (any
// non-zero byte) and 0 elsewhere.
constexpr std::uint64_t InkBits(std::uint64_t eight) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7F;
  return ((((eight & kLow7) + kLow7) | eight) >> 7) & 0x0101010101010101;
}

// How a mask's set dots change the picture: black, exclusive-or, white.
enum class Paint { kBlack, kXor, kWhite };

// Lays `mask` with its top-left corner at (x, y). Dots outside the picture
// are dropped.
void Lay(Image& image, const Image& mask, long long x, long long y, Paint paint);
// The work of that, in dots: each dot of the mask on the picture, and more
// for each row (a row started costs as much as a run of dots).
long long LayWork(const Image& image, const Image& mask, long long x, long long y);

// `mask` turned `rotation` quarter turns clockwise about its top-left
// corner, and where the turned mask's own top-left corner then is, given
// (x, y), the corner turned about: Lay lays it there. A mask turned once is
// laid on many labels.
Image Turned(const Image& mask, int rotation);
void TurnedCorner(const Image& turned, int rotation, long long* x, long long* y);

// Paints the rectangle [x, x + w) x [y, y + h), clipped to the picture.
void FillRect(Image& image, long long x, long long y, long long w, long long h, Paint paint);
// The work of that, in dots, as LayWork counts it.
long long FillWork(const Image& image, long long x, long long y, long long w, long long h);

// The picture turned half a turn (printing bottom first).
void Turn180(Image& image);

}  // namespace zvx::preview
