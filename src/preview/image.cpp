#include "preview/image.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace zvx::preview {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101;

// `op` on the `n` dots at `to` and the mask's dots at `from` (each made 0
// or 1), eight at a time as the bytes of a word.
template <class Op>
void PaintBytes(std::uint8_t* to, const std::uint8_t* from, long long n, Op op) {
  long long k = 0;
  for (; k + 8 <= n; k += 8) {
    std::uint64_t dots = 0;
    std::uint64_t mask = 0;
    std::memcpy(&dots, to + k, 8);
    std::memcpy(&mask, from + k, 8);
    dots = op(dots, InkBits(mask));
    std::memcpy(to + k, &dots, 8);
  }
  for (; k < n; ++k) to[k] = static_cast<std::uint8_t>(op(to[k], InkBits(from[k])));
}

// Paints the `n` dots at `to` where `from` is set.
void PaintRun(std::uint8_t* to, const std::uint8_t* from, long long n, Paint paint) {
  switch (paint) {
    case Paint::kBlack:
      return PaintBytes(to, from, n, [](std::uint64_t d, std::uint64_t m) { return d | m; });
    case Paint::kXor:
      return PaintBytes(to, from, n, [](std::uint64_t d, std::uint64_t m) { return d ^ m; });
    case Paint::kWhite:
      return PaintBytes(to, from, n, [](std::uint64_t d, std::uint64_t m) { return d & ~m; });
  }
}

// Paints all `n` dots at `to`.
void PaintAll(std::uint8_t* to, long long n, Paint paint) {
  switch (paint) {
    case Paint::kBlack:
      std::fill_n(to, n, std::uint8_t{1});
      break;
    case Paint::kWhite:
      std::fill_n(to, n, std::uint8_t{0});
      break;
    case Paint::kXor: {
      long long k = 0;
      for (; k + 8 <= n; k += 8) {
        std::uint64_t dots = 0;
        std::memcpy(&dots, to + k, 8);
        dots ^= kOnes;
        std::memcpy(to + k, &dots, 8);
      }
      for (; k < n; ++k) to[k] ^= 1;
      break;
    }
  }
}

// `rows` rows of N dots set to `value`, `stride` dots apart: a narrow
// rectangle (a PDF417 module, a line a dot wide) in stores of a known size
// rather than a call for each row.
template <std::size_t N>
void FillNarrow(std::uint8_t* to, long long rows, long long stride, std::uint8_t value) {
  for (long long r = 0; r < rows; ++r, to += stride) std::memset(to, value, N);
}
constexpr void (*kNarrow[])(std::uint8_t*, long long, long long, std::uint8_t) = {
    FillNarrow<0>, FillNarrow<1>, FillNarrow<2>, FillNarrow<3>, FillNarrow<4>,
    FillNarrow<5>, FillNarrow<6>, FillNarrow<7>, FillNarrow<8>};

// What starting a row of the picture costs, in dots: a narrow, tall
// rectangle is slow for its dots (each row is another part of memory).
constexpr long long kRowDots = 16;

// The rectangle [x0, x1) x [y0, y1) of the picture that a rectangle covers.
struct Rect {
  long long x0, y0, x1, y1;
  long long Work() const { return x1 <= x0 || y1 <= y0 ? 0 : (x1 - x0 + kRowDots) * (y1 - y0); }
};
Rect Clip(const Image& image, long long x, long long y, long long w, long long h) {
  return {std::max(0LL, x), std::max(0LL, y), std::min<long long>(image.width, x + w),
          std::min<long long>(image.height, y + h)};
}

}  // namespace

void Lay(Image& image, const Image& mask, long long x, long long y, Paint paint) {
  const Rect r = Clip(image, x, y, mask.width, mask.height);
  for (long long py = r.y0; py < r.y1; ++py) {
    const std::uint8_t* from = mask.ink.data() + (py - y) * mask.width + (r.x0 - x);
    PaintRun(image.ink.data() + py * image.width + r.x0, from, r.x1 - r.x0, paint);
  }
}

long long LayWork(const Image& image, const Image& mask, long long x, long long y) {
  return Clip(image, x, y, mask.width, mask.height).Work();
}

Image Turned(const Image& mask, int rotation) {
  const int turns = rotation & 3;
  const long long w = mask.width, h = mask.height;
  if (turns == 0) return mask;
  Image out(static_cast<int>(turns == 2 ? w : h), static_cast<int>(turns == 2 ? h : w));
  if (turns == 2) {
    std::reverse_copy(mask.ink.begin(), mask.ink.end(), out.ink.begin());
    return out;
  }
  // Dot (i, j) goes to (h - 1 - j, i) a quarter turned, to (j, w - 1 - i)
  // three quarters; in tiles, so that the columns written stay in the cache.
  constexpr long long kTile = 8;
  for (long long tj = 0; tj < h; tj += kTile)
    for (long long ti = 0; ti < w; ti += kTile)
      for (long long j = tj; j < std::min(tj + kTile, h); ++j)
        for (long long i = ti; i < std::min(ti + kTile, w); ++i) {
          const long long u = turns == 1 ? h - 1 - j : j;
          const long long v = turns == 1 ? i : w - 1 - i;
          out.ink[static_cast<std::size_t>(v * h + u)] =
              mask.ink[static_cast<std::size_t>(j * w + i)];
        }
  return out;
}

void TurnedCorner(const Image& turned, int rotation, long long* x, long long* y) {
  const int turns = rotation & 3;
  if (turns == 1 || turns == 2) *x -= turned.width;
  if (turns == 2 || turns == 3) *y -= turned.height;
}

void FillRect(Image& image, long long x, long long y, long long w, long long h, Paint paint) {
  const Rect r = Clip(image, x, y, w, h);
  if (r.x1 <= r.x0 || r.y1 <= r.y0) return;
  std::uint8_t* const corner = image.ink.data() + r.y0 * image.width + r.x0;
  const long long n = r.x1 - r.x0;
  if (paint != Paint::kXor && n < std::ssize(kNarrow))
    return kNarrow[n](corner, r.y1 - r.y0, image.width, paint == Paint::kBlack ? 1 : 0);
  for (long long row = 0; row < r.y1 - r.y0; ++row) PaintAll(corner + row * image.width, n, paint);
}

long long FillWork(const Image& image, long long x, long long y, long long w, long long h) {
  return Clip(image, x, y, w, h).Work();
}

void Turn180(Image& image) { std::reverse(image.ink.begin(), image.ink.end()); }

}  // namespace zvx::preview
