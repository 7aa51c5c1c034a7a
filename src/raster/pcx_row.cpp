#include "raster/pcx_row.h"

#include <bit>
#include <cstring>

namespace zvx::raster {

namespace {

constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

// One bit per byte of `x` (bit k for byte k in memory order): set where the
// byte is not zero.
unsigned NonZeroBytes(std::uint64_t x) {
  const std::uint64_t high = (((x & kLow7) + kLow7) | x) & ~kLow7;
  return static_cast<unsigned>(((high >> 7) * 0x0102040810204080ull) >> 56);
}

// Bits of the bytes at `p` (`n` of them, at most 64, p[-1] readable) that
// differ from the byte before them: where a new run starts.
std::uint64_t RunStarts(const std::uint8_t* p, std::size_t n) {
  const std::uint8_t* before = p - 1;  // before[k] is the byte before p[k]
  std::uint64_t starts = 0;
  std::size_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= n; k += 8) {
      std::uint64_t cur;
      std::uint64_t prev;
      std::memcpy(&cur, p + k, 8);
      std::memcpy(&prev, before + k, 8);
      starts |= std::uint64_t{NonZeroBytes(cur ^ prev)} << k;
    }
  }
  for (; k < n; ++k) starts |= std::uint64_t{p[k] != before[k]} << k;
  return starts;
}

// Stores the codes; `checked` is false when the output holds the longest
// coding (two bytes per byte): then no code needs the check, and both bytes
// of a code are stored whether or not the first is needed, without a branch.
template <bool checked>
struct Writer {
  std::uint8_t* out;
  std::size_t capacity;
  std::size_t written = 0;
  // Codes a run of `count` bytes of `v`, in pieces of at most kPcxMaxRun.
  bool Run(std::uint8_t v, std::size_t count) {
    for (; count > kPcxMaxRun; count -= kPcxMaxRun) {
      if (!Put(v, kPcxMaxRun, 1)) return false;
    }
    return Put(v, count, count > 1 || v >= 0x40 ? 1 : 0);
  }
  bool Put(std::uint8_t v, std::size_t count, std::size_t coded) {
    if constexpr (checked) {
      if (written + 1 + coded > capacity) return false;
    }
    out[written] = coded ? static_cast<std::uint8_t>(0xC0 + count) : v;
    out[written + coded] = v;
    written += 1 + coded;
    return true;
  }
};

// Runs are found from a mask of the bytes that start one, made eight bytes at
// a time, so the coder's work follows the runs rather than the bytes.
template <bool checked>
int Encode(const std::uint8_t* row, std::size_t length, std::uint8_t* out, std::size_t capacity) {
  if (length == 0) return 0;
  Writer<checked> w{out, capacity};
  std::size_t start = 0;
  for (std::size_t base = 1; base < length; base += 64) {
    const std::size_t n = length - base < 64 ? length - base : 64;
    for (std::uint64_t starts = RunStarts(row + base, n); starts != 0; starts &= starts - 1) {
      const std::size_t at = base + static_cast<std::size_t>(std::countr_zero(starts));
      if (!w.Run(row[start], at - start)) return -1;
      start = at;
    }
  }
  if (!w.Run(row[start], length - start)) return -1;
  return static_cast<int>(w.written);
}

}  // namespace

int EncodePcxRow(const std::uint8_t* row, std::size_t length, std::uint8_t* out,
                 std::size_t capacity) {
  return capacity / 2 >= length ? Encode<false>(row, length, out, capacity)
                                : Encode<true>(row, length, out, capacity);
}

}  // namespace zvx::raster
