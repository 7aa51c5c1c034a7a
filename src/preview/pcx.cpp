/*
 * Turns a one-bit PCX file held in memory into a picture of dots. PcxDots gives the size from the
 * header alone, before anything is decoded. DecodePcx checks the header, the sizes and the
 * caller's room before it allocates the picture, then expands the runs straight into it. The
 * caller's image is replaced only on success; on failure the reason is in `why`.
 */
#include "preview/pcx.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace zvx::preview {

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr long long kMaxDots = 64LL * 1024 * 1024;

// Low byte first; the caller has checked that both bytes exist.
unsigned Get16(std::string_view f, std::size_t at) {
  return static_cast<unsigned char>(f[at]) | (static_cast<unsigned char>(f[at + 1]) << 8);
}

}  // namespace

long long PcxDots(std::string_view f) {
  if (f.size() < kHeaderSize) return 0;
  const unsigned xmin = Get16(f, 4), ymin = Get16(f, 6), xmax = Get16(f, 8), ymax = Get16(f, 10);
  if (xmax < xmin || ymax < ymin) return 0;
  // Both corners belong to the image: columns 0 to 7 are 8 dots wide.
  return static_cast<long long>(xmax - xmin + 1) * (ymax - ymin + 1);
}

bool DecodePcx(std::string_view f, long long room, Image* image, std::string* why) {
  if (f.size() < kHeaderSize || static_cast<unsigned char>(f[0]) != 10) {
    *why = "not a PCX file";
    return false;
  }
  const int encoding = static_cast<unsigned char>(f[2]);
  const int bits = static_cast<unsigned char>(f[3]);
  const int planes = static_cast<unsigned char>(f[65]);
  if (bits != 1 || planes != 1 || encoding > 1) {
    *why = "only 1-bit, one-plane PCX images are drawn (this one has " + std::to_string(bits) +
           " bits and " + std::to_string(planes) + " planes)";
    return false;
  }
  const unsigned xmin = Get16(f, 4), ymin = Get16(f, 6), xmax = Get16(f, 8), ymax = Get16(f, 10);
  const std::size_t bytesPerLine = Get16(f, 66);
  if (xmax < xmin || ymax < ymin) {
    *why = "the PCX header gives an empty image";
    return false;
  }
  const int width = static_cast<int>(xmax - xmin + 1);
  const int height = static_cast<int>(ymax - ymin + 1);
  const long long dots = static_cast<long long>(width) * height;
  if (bytesPerLine * 8 < static_cast<std::size_t>(width) || dots > kMaxDots) {
    *why = "the PCX header's sizes do not fit together";
    return false;
  }
  if (dots > room) {
    *why = "its " + std::to_string(width) + " x " + std::to_string(height) +
           " dots are more than the " + std::to_string(std::max(room, 0LL)) +
           " left for stored graphics";
    return false;
  }
  // Runs may cross the end of a row: the data is decoded as one sequence.
  // Two bytes give at most 63, so a file too short for its rows ends here.
  const std::size_t total = bytesPerLine * static_cast<std::size_t>(height);
  // For example, 6400 bytes of rows need a file of at least 200 bytes; this is tested before the
  // picture is allocated.
  if (total / 32 > f.size()) {
    *why = "the PCX data is too short for its " + std::to_string(height) + " rows";
    return false;
  }
  // The sequence is not kept: each run goes straight to the dots of the
  // bytes it covers that hold the image's columns.
  Image out(width, height);
  // Rows may be padded: a width of 10 shows 2 bytes of each row, and Set drops the 6 dots past the
  // edge.
  const std::size_t shown = (static_cast<std::size_t>(width) + 7) / 8;  // bytes of a row drawn
  const auto put = [&](std::size_t from, std::size_t count, std::uint8_t v) {
    // One pass for each row touched: with 4 bytes a row, 5 bytes from position 3 fill the last
    // byte of row 0, then all of row 1.
    for (std::size_t k = from; k < from + count;) {
      const std::size_t y = k / bytesPerLine;
      const std::size_t col = k % bytesPerLine;
      const std::size_t rowEnd = k - col + bytesPerLine;
      for (std::size_t c = col; c < std::min(shown, col + (from + count - k)); ++c)
        for (int b = 0; b < 8; ++b)
          if (!(v & (0x80 >> b))) out.Set(static_cast<int>(c * 8 + b), static_cast<int>(y), 1);
      k = std::min(rowEnd, from + count);
    }
  };
  std::size_t decoded = 0;
  std::size_t at = kHeaderSize;
  while (decoded < total && at < f.size()) {
    const auto b = static_cast<std::uint8_t>(f[at++]);
    std::size_t count = 1;
    std::uint8_t v = b;
    // The two top bits mark a run and the low six give its length: C5 then 00 stands for five zero
    // bytes, 40 black dots. Without encoding each byte stands for itself.
    if (encoding == 1 && (b & 0xC0) == 0xC0) {
      if (at >= f.size()) break;
      v = static_cast<std::uint8_t>(f[at++]);
      // A run longer than what is left is cut, so `put` never gets a row below the picture.
      count = std::min<std::size_t>(b & 0x3F, total - decoded);
    }
    put(decoded, count, v);
    decoded += count;
  }
  if (decoded < total) {
    *why = "the PCX data ends after " + std::to_string(decoded) + " of " + std::to_string(total) +
           " bytes";
    return false;
  }
  *image = std::move(out);
  return true;
}

}  // namespace zvx::preview
