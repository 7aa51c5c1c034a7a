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
  const long long W = image.width, H = image.height, X = x, Y = y;
  // The mask's columns i and rows j whose dots land on the picture.
  long long i0 = 0, i1 = mask.width, j0 = 0, j1 = mask.height;
  const auto clip = [](long long& lo, long long& hi, long long from, long long to) {
    lo = std::max(lo, from);
    hi = std::min(hi, to);
  };
  switch (rotation & 3) {
    case 0:
      clip(i0, i1, -X, W - X);
      clip(j0, j1, -Y, H - Y);
      break;
    case 1:
      clip(j0, j1, X - W, X);
      clip(i0, i1, -Y, H - Y);
      break;
    case 2:
      clip(i0, i1, X - W, X);
      clip(j0, j1, Y - H, Y);
      break;
    case 3:
      clip(j0, j1, -X, W - X);
      clip(i0, i1, Y - H, Y);
      break;
  }
  for (long long j = j0; j < j1; ++j) {
    for (long long i = i0; i < i1; ++i) {
      if (!mask.ink[static_cast<std::size_t>(j * mask.width + i)]) continue;
      long long px = 0;
      long long py = 0;
      // Dot (i, j) of the mask turned clockwise about the mask's corner.
      switch (rotation & 3) {
        case 0:
          px = X + i;
          py = Y + j;
          break;
        case 1:
          px = X - 1 - j;
          py = Y + i;
          break;
        case 2:
          px = X - 1 - i;
          py = Y - 1 - j;
          break;
        case 3:
          px = X + j;
          py = Y - 1 - i;
          break;
      }
      PaintDot(image.ink[static_cast<std::size_t>(py * W + px)], paint);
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
