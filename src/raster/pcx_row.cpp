#include "raster/pcx_row.h"

namespace zvx::raster {

int EncodePcxRow(const std::uint8_t* row, std::size_t length, std::uint8_t* out,
                 std::size_t capacity) {
  std::size_t in = 0;
  std::size_t written = 0;
  while (in < length) {
    const std::uint8_t v = row[in++];
    int count = 1;
    while (count < kPcxMaxRun && in < length && row[in] == v) {
      ++count;
      ++in;
    }
    const bool coded = count > 1 || v >= 0x40;
    if (written + (coded ? 2 : 1) > capacity) return -1;
    if (coded) out[written++] = static_cast<std::uint8_t>(0xC0 + count);
    out[written++] = v;
  }
  return static_cast<int>(written);
}

}  // namespace zvx::raster
