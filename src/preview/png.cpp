#include "preview/png.h"

#include <png.h>
#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define ZVX_PNG_AVX2 1
#endif

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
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
    static const bool avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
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

// The pixels' rows as a PNG holds them (each led by its filter byte: none,
// as a filter buys nothing at one bit a pixel), deflated at zlib's level 3:
// label pictures are long runs of one colour, which level 3 packs nearly as
// small as the default level in a third of the time. The rows go to zlib
// about 64 KiB at a time: a call costs zlib as much as a short row, and
// libpng's row calls would make one a row.
class Deflater {
 public:
  Deflater() { ok_ = open_ = deflateInit(&stream_, 3) == Z_OK; }
  ~Deflater() {
    if (open_) deflateEnd(&stream_);
  }
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  // The rows of `image`, each dot `scale` pixels, appended to `out`; false
  // when zlib fails.
  bool Rows(const Image& image, int scale, std::size_t rowBytes, std::vector<std::uint8_t>* out) {
    const std::size_t line = rowBytes + 1;
    const std::size_t lines = static_cast<std::size_t>(image.height) * scale;
    const std::size_t perPiece = std::max<std::size_t>(1, kPiece / line);
    const auto piece =
        std::make_unique_for_overwrite<std::uint8_t[]>(std::min(lines, perPiece) * line);
    for (std::size_t done = 0; ok_ && done < lines;) {
      const std::size_t count = std::min(perPiece, lines - done);
      for (std::size_t k = 0; k < count; ++k) {
        std::uint8_t* to = piece.get() + k * line;
        if (k > 0 && (done + k) % scale != 0) {
          std::memcpy(to, to - line, line);  // the same dots' pixels again
          continue;
        }
        to[0] = PNG_FILTER_VALUE_NONE;
        PackRow(image.ink.data() + (done + k) / scale * image.width, image.width, scale, to + 1,
                rowBytes);
      }
      done += count;
      Deflate(piece.get(), count * line, done == lines ? Z_FINISH : Z_NO_FLUSH, out);
    }
    return ok_;
  }

 private:
  static constexpr std::size_t kPiece = std::size_t{64} << 10;
  static constexpr uInt kGiven = 16 << 10;

  // `size` bytes at `data` deflated, what zlib gives appended to `out`.
  void Deflate(std::uint8_t* data, std::size_t size, int flush, std::vector<std::uint8_t>* out) {
    stream_.next_in = data;
    stream_.avail_in = static_cast<uInt>(size);
    int status = Z_OK;
    do {
      stream_.next_out = given_.get();
      stream_.avail_out = kGiven;
      status = deflate(&stream_, flush);
      out->insert(out->end(), given_.get(), given_.get() + (kGiven - stream_.avail_out));
    } while (status == Z_OK && stream_.avail_out == 0);
    ok_ = flush == Z_FINISH ? status == Z_STREAM_END : status == Z_OK || status == Z_BUF_ERROR;
  }

  z_stream stream_{};
  bool open_ = false;
  bool ok_ = false;
  std::unique_ptr<std::uint8_t[]> given_ = std::make_unique_for_overwrite<std::uint8_t[]>(kGiven);
};

// The libpng calls, apart from any C++ object: libpng reports errors by
// longjmp back here.
bool Write(std::vector<std::uint8_t>* out, const Image& image, const Page& page,
           const std::vector<std::uint8_t>& z) {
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
  png_write_info(png, info);
  // The deflated rows, in chunks of at most 1 MiB, and the end.
  static constexpr png_byte kData[] = "IDAT";
  static constexpr png_byte kEnd[] = "IEND";
  constexpr std::size_t kChunk = std::size_t{1} << 20;
  for (std::size_t at = 0; at < z.size(); at += kChunk)
    png_write_chunk(png, kData, z.data() + at, std::min(kChunk, z.size() - at));
  png_write_chunk(png, kEnd, nullptr, 0);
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
  const std::size_t rowBytes = (static_cast<std::size_t>(image.width) * page.scale + 7) / 8;
  std::vector<std::uint8_t> z;
  out->clear();
  if (Deflater().Rows(image, page.scale, rowBytes, &z)) {
    out->reserve(z.size() + 128);  // the chunks around the rows
    if (Write(out, image, page, z)) return true;
  }
  *error = "the PNG cannot be encoded";
  out->clear();
  return false;
}

bool WritePng(const Image& image, int scale, const std::string& path, std::string* error) {
  return WriteFile({&image}, Format::kPng, Page{.scale = scale}, path, error);
}

}  // namespace zvx::preview
