// Run-length coding of one row of a PCX image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zvx::raster {

// Longest run one code byte can count (0xC0 + 63 = 0xFF).
inline constexpr int kPcxMaxRun = 63;

// Encodes the `length` bytes of `row` into `out`, which holds `capacity`
// bytes. A run never reaches past the row's end, so rows are never joined.
// A single byte of 0x40 or more is written as a run of one. Returns the number
// of bytes written (0 for an empty row), or -1 when the encoding would need
// more than `capacity` bytes; nothing is written past `capacity`.
int EncodePcxRow(const std::uint8_t* row, std::size_t length, std::uint8_t* out,
                 std::size_t capacity);

}  // namespace zvx::raster
