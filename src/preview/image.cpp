#include "preview/image.h"

#include <algorithm>

namespace zvx::preview {

namespace {

void PaintDot(std::uint8_t& dot, Paint paint) {
  switch (paint) {
    case Paint::kBlack:
      dot = 1;
      break;
    case Paint::kXor:
      dot ^= 1;
      break;
    case Paint::kWhite:
      dot = 0;
      break;
  }
}

}  // namespace

void Lay(Image& image, const Image& mask, int x, int y, int rotation, Paint paint) {
  for (int j = 0; j < mask.height; ++j) {
    for (int i = 0; i < mask.width; ++i) {
      if (!mask.ink[static_cast<std::size_t>(j) * mask.width + i]) continue;
      long long px = 0;
      long long py = 0;
      // Dot (i, j) of the mask turned clockwise about the mask's corner.
      switch (rotation & 3) {
        case 0:
          px = x + i;
          py = y + j;
          break;
        case 1:
          px = x - 1LL - j;
          py = y + i;
          break;
        case 2:
          px = x - 1LL - i;
          py = y - 1LL - j;
          break;
        case 3:
          px = x + j;
          py = y - 1LL - i;
          break;
      }
      if (px < 0 || py < 0 || px >= image.width || py >= image.height) continue;
      PaintDot(image.ink[static_cast<std::size_t>(py) * image.width + px], paint);
    }
  }
}

void FillRect(Image& image, long long x, long long y, long long w, long long h, Paint paint) {
  const long long x0 = std::max(0LL, x);
  const long long y0 = std::max(0LL, y);
  const long long x1 = std::min<long long>(image.width, x + w);
  const long long y1 = std::min<long long>(image.height, y + h);
  for (long long py = y0; py < y1; ++py)
    for (long long px = x0; px < x1; ++px)
      PaintDot(image.ink[static_cast<std::size_t>(py) * image.width + px], paint);
}

void Turn180(Image& image) { std::reverse(image.ink.begin(), image.ink.end()); }

}  // namespace zvx::preview
