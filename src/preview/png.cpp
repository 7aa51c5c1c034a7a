#include "preview/png.h"

#include <png.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define ZVX_PNG_AVX2 1
#endif

#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace zvx::preview {

namespace {

// Appends each block libpng writes; memory running out is a libpng error.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}

void Flush(png_structp) {}

// Eight dots as the bits of one byte, the first the highest, set where a
// dot is black: each dot's byte made 0 or 1, then the eight gathered into
// the top byte by one multiplication (no two partial products share a bit).
std::uint8_t PackEight(const std::uint8_t* ink) {
  std::uint64_t v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, ink, 8);  // the first dot in the lowest byte
  } else {
    for (int k = 0; k < 8; ++k) v |= std::uint64_t{ink[k]} << (8 * k);
  }
  return static_cast<std::uint8_t>((InkBits(v) * 0x8040201008040201) >> 56);
}

#if defined(__SSE2__)
// Sixteen dots as two bytes of pixels (1 is white, the first dot the
// highest bit): the bytes of each eight put in reverse order, so that the
// first dot's white comes out as the highest bit of its byte of the mask.
void PackSixteen(const std::uint8_t* ink, png_bytep out) {
  const __m128i dots = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ink));
  __m128i white = _mm_cmpeq_epi8(dots, _mm_setzero_si128());
  white = _mm_shufflehi_epi16(_mm_shufflelo_epi16(white, 0x1B), 0x1B);
  white = _mm_or_si128(_mm_slli_epi16(white, 8), _mm_srli_epi16(white, 8));
  const int bits = _mm_movemask_epi8(white);
  out[0] = static_cast<png_byte>(bits & 0xFF);
  out[1] = static_cast<png_byte>(bits >> 8);
}
#endif

#if defined(ZVX_PNG_AVX2)
// The dots of a row packed as PackSixteen does, 32 at a time with AVX2 where
// the processor has it (a third of the time); returns the dots packed.
__attribute__((target("avx2"))) int PackWide(const std::uint8_t* ink, int width, png_bytep row) {
  const __m256i reverse = _mm256_setr_epi8(7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7,
                                           6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
  int x = 0;
  for (; x + 32 <= width; x += 32) {
    const __m256i dots = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ink + x));
    const __m256i white = _mm256_cmpeq_epi8(dots, _mm256_setzero_si256());
    const auto bits =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_shuffle_epi8(white, reverse)));
    std::memcpy(row + (x >> 3), &bits, 4);  // the first eight dots in the lowest byte
  }
  return x;
}
#endif

// One row of `width` dots as 1-bit greyscale pixels (1 is white), each dot
// `scale` pixels; the bits past the last pixel are 1.
void PackRow(const std::uint8_t* ink, int width, int scale, png_bytep row, std::size_t rowBytes) {
  std::memset(row, 0xFF, rowBytes);
  int x = 0;
  if (scale == 1) {
#if defined(ZVX_PNG_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) x = PackWide(ink, width, row);
#endif
#if defined(__SSE2__)
    for (; x + 16 <= width; x += 16) PackSixteen(ink + x, row + (x >> 3));
#endif
    for (; x + 8 <= width; x += 8) row[x >> 3] = static_cast<png_byte>(~PackEight(ink + x));
  }
  // Each black dot left clears its `scale` pixels' bits.
  for (int px = x * scale; x < width; ++x, px += scale)
    if (ink[x])
      for (int p = px; p < px + scale; ++p)
        row[p >> 3] &= static_cast<png_byte>(~(0x80 >> (p & 7)));
}

// The libpng calls, apart from any C++ object: libpng reports errors by
// longjmp back here.
bool Write(std::vector<std::uint8_t>* out, const Image& image, const Page& page, png_bytep row,
           std::size_t rowBytes) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const int scale = page.scale;
  png_set_write_fn(png, out, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width * scale),
               static_cast<png_uint_32>(image.height * scale), 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // `dpi` dots per inch, each dot `scale` pixels: as pixels per metre.
  const auto ppm = static_cast<png_uint_32>(std::lround(page.dpi * scale / 0.0254));
  png_set_pHYs(png, info, ppm, ppm, PNG_RESOLUTION_METER);
  // Label pictures are long runs of one colour: zlib's level 3 packs them
  // nearly as small as its default in a third of the time, and the rows are
  // left unfiltered (a filter buys nothing at one bit a pixel).
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    PackRow(image.ink.data() + static_cast<std::size_t>(y) * image.width, image.width, scale, row,
            rowBytes);
    for (int n = 0; n < scale; ++n) png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool EncodePng(const Image& image, const Page& page, std::vector<std::uint8_t>* out,
               std::string* error) {
  if (static_cast<long long>(image.width) * page.scale > 0x7FFFFFFF / 8 ||
      static_cast<long long>(image.height) * page.scale > 0x7FFFFFFF) {
    *error = "image size out of range";
    return false;
  }
  std::vector<png_byte> row((static_cast<std::size_t>(image.width) * page.scale + 7) / 8);
  out->clear();
  if (Write(out, image, page, row.data(), row.size())) return true;
  *error = "the PNG cannot be encoded";
  out->clear();
  return false;
}

bool WritePng(const Image& image, int scale, const std::string& path, std::string* error) {
  return WriteFile({&image}, Format::kPng, Page{.scale = scale}, path, error);
}

}  // namespace zvx::preview
