#include "raster/pcx_row.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zvx::raster {

namespace {

#if !defined(__SSE2__)
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

// One bit per byte of `x` (bit k for byte k in memory order): set where the
// byte is not zero.
unsigned NonZeroBytes(std::uint64_t x) {
  const std::uint64_t high = (((x & kLow7) + kLow7) | x) & ~kLow7;
  return static_cast<unsigned>(((high >> 7) * 0x0102040810204080ull) >> 56);
}
#endif

// Bits of the `n` bytes at `p` (at most 64, p[-1] readable) that differ from
// the byte before them: where a new run starts. A byte at a time.
inline std::uint64_t RunStarts(const std::uint8_t* p, std::size_t n) {
  const std::uint8_t* before = p - 1;  // before[k] is the byte before p[k]
  std::uint64_t starts = 0;
  for (std::size_t k = 0; k < n; ++k) starts |= std::uint64_t{p[k] != before[k]} << k;
  return starts;
}

// The same for 64 bytes: sixteen a compare where the processor has SSE2,
// else eight at a time in a word.
inline std::uint64_t RunStarts64(const std::uint8_t* p) {
#if defined(__SSE2__)
  std::uint64_t starts = 0;
  for (int k = 0; k < 64; k += 16) {
    const __m128i cur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
    const __m128i prev = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k - 1));
    const auto same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(cur, prev)));
    starts |= std::uint64_t{~same & 0xFFFFu} << k;
  }
  return starts;
#else
  if constexpr (std::endian::native != std::endian::little) return RunStarts(p, 64);
  std::uint64_t starts = 0;
  for (int k = 0; k < 64; k += 8) {
    std::uint64_t cur, prev;
    std::memcpy(&cur, p + k, 8);
    std::memcpy(&prev, p + k - 1, 8);
    starts |= std::uint64_t{NonZeroBytes(cur ^ prev)} << k;
  }
  return starts;
#endif
}

// Stores the code of a run of `count` bytes of `v` (at most kPcxMaxRun) at
// `o`; the end of the codes, or null when `checked` and they would pass `end`.
// Without a branch on the bytes: which code a run gets is as random as the
// image.
template <bool checked>
inline std::uint8_t* PutRun(std::uint8_t* o, const std::uint8_t* end, std::uint8_t v,
                            std::size_t count) {
  const std::size_t coded = static_cast<std::size_t>((count > 1) | (v >= 0x40));
  if constexpr (checked) {
    if (static_cast<std::size_t>(end - o) < 1 + coded) return nullptr;
  }
  const auto code = static_cast<std::uint8_t>(0xC0 + count);
  o[0] = coded ? code : v;
  o[coded] = v;
  return o + 1 + coded;
}

// A run longer than one code holds, in pieces.
template <bool checked>
[[gnu::noinline]] std::uint8_t* PutLongRun(std::uint8_t* o, const std::uint8_t* end, std::uint8_t v,
                                           std::size_t count) {
  for (; o && count > kPcxMaxRun; count -= kPcxMaxRun) o = PutRun<checked>(o, end, v, kPcxMaxRun);
  return o ? PutRun<checked>(o, end, v, count) : nullptr;
}

template <bool checked>
inline std::uint8_t* Put(std::uint8_t* o, const std::uint8_t* end, std::uint8_t v,
                         std::size_t count) {
  if (count > kPcxMaxRun) [[unlikely]]
    return PutLongRun<checked>(o, end, v, count);
  return PutRun<checked>(o, end, v, count);
}

// Runs are found from a mask of the bytes that start one, so the coder's
// work follows the runs rather than the bytes; `checked` is false when the
// output holds the longest coding (two bytes per byte), and then no code
// needs the check.
template <bool checked>
int Encode(const std::uint8_t* row, std::size_t length, std::uint8_t* out, std::size_t capacity) {
  if (length == 0) return 0;
  const std::uint8_t* end = out + capacity;
  std::uint8_t* o = out;
  std::size_t start = 0;
  for (std::size_t base = 1; base < length; base += 64) {
    std::uint64_t starts =
        length - base >= 64 ? RunStarts64(row + base) : RunStarts(row + base, length - base);
    for (; starts != 0; starts &= starts - 1) {
      const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(starts));
      o = Put<checked>(o, end, row[start], at - start);
      if (checked && !o) return -1;
      start = at;
    }
  }
  o = Put<checked>(o, end, row[start], length - start);
  return o ? static_cast<int>(o - out) : -1;
}

}  // namespace

int EncodePcxRow(const std::uint8_t* row, std::size_t length, std::uint8_t* out,
                 std::size_t capacity) {
  return capacity / 2 >= length ? Encode<false>(row, length, out, capacity)
                                : Encode<true>(row, length, out, capacity);
}

}  // namespace zvx::raster
