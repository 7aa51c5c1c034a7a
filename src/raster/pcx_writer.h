// Stores a monochrome bitmap in the printer's graphics store: writes it as a
// version-5 PCX file in the current directory (a new file of a name of its
// own per call, made exclusively, never through a link), sends the delete
// command for the stored name and the download from the same open handle,
// and deletes the file again. Into a label the image is made in memory.
#pragma once

#include <cstdint>

#include "commands/sink.h"
#include "raster/bitmap_info.h"

namespace zvx::raster {

// The temporary file's name is as long as this one (the classic fixed name),
// NUL included: a directory path is short enough when it leaves room for it.
inline constexpr char kPcxFileNameExample[] = "zorvex.pcx";
inline constexpr int kPcxHeaderSize = 128;
// The most bytes one row is coded into, and the buffer the coded rows are
// collected in before they are written: a page, so that a text image takes
// few writes (a line of text 400 pixels tall codes to some 43 KB) while the
// call's peak memory stays as it was with a buffer of one row.
inline constexpr int kPcxRowBufferSize = 1024;
inline constexpr int kPcxWriteBufferSize = 4 * 1024;
inline constexpr int kPcxPathSize = 260;  // with the terminating NUL

// Widths and heights whose last pixel the header's 16-bit Xmax and Ymax hold.
inline constexpr std::int32_t kPcxMaxSide = 65536;
inline constexpr bool FitsPcx(std::int64_t width, std::int64_t height) {
  return width >= 1 && height >= 1 && width <= kPcxMaxSide && height <= kPcxMaxSide;
}

// `rows` holds biHeight rows of biWidth / 8 bytes, top row first, bit 7 the
// leftmost pixel. Returns the download's result (recorded, 0 included) or
// its own code (ZVX_E_PCX_..., recorded, except ZVX_E_PCX_CLOSED; after a
// failed write nothing is sent). No call leaves the file.
int StoreBitmapAsPcx(commands::Sink& sink, const BitmapInfoHeader& info, const std::uint8_t* rows,
                     const char* name);

}  // namespace zvx::raster
