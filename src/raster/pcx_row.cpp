#include "raster/pcx_row.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zvx::raster {

namespace {

// The length of the run of `p[0]` at `p`, at most kPcxMaxRun bytes and never
// past the `avail` bytes left in the row. Bytes are compared eight at a time
// (still within the row): the first differing byte is the lowest set byte of
// the XOR.
std::size_t RunLength(const std::uint8_t* p, std::size_t avail) {
  const std::uint8_t v = p[0];
  const std::size_t limit = std::min<std::size_t>(kPcxMaxRun, avail);
  const std::uint64_t pattern = 0x0101010101010101ull * v;
  std::size_t n = 0;
  for (; n + 8 <= avail; n += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + n, sizeof word);
    if (const std::uint64_t diff = word ^ pattern; diff != 0) {
      const int bits = std::endian::native == std::endian::little ? std::countr_zero(diff)
                                                                  : std::countl_zero(diff);
      return std::min(n + static_cast<std::size_t>(bits / 8), limit);
    }
    if (n + 8 >= limit) return limit;
  }
  while (n < limit && p[n] == v) ++n;
  return n;
}

// The coder; `checked` is false when `capacity` holds the longest encoding
// (two bytes per byte): then no run needs the check, and both bytes of a
// code are stored whether or not the first is needed, without a branch.
template <bool checked>
int Encode(const std::uint8_t* row, std::size_t length, std::uint8_t* out, std::size_t capacity) {
  std::size_t in = 0;
  std::size_t written = 0;
  while (in < length) {
    const std::uint8_t v = row[in];
    const std::size_t count = RunLength(row + in, length - in);
    in += count;
    const std::size_t coded = count > 1 || v >= 0x40 ? 1 : 0;
    if constexpr (checked) {
      if (written + 1 + coded > capacity) return -1;
    }
    out[written] = coded ? static_cast<std::uint8_t>(0xC0 + count) : v;
    out[written + coded] = v;
    written += 1 + coded;
  }
  return static_cast<int>(written);
}

}  // namespace

int EncodePcxRow(const std::uint8_t* row, std::size_t length, std::uint8_t* out,
                 std::size_t capacity) {
  return capacity / 2 >= length ? Encode<false>(row, length, out, capacity)
                                : Encode<true>(row, length, out, capacity);
}

}  // namespace zvx::raster
