// A label picture as a 1-bit greyscale PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preview/encode.h"
#include "preview/image.h"

namespace zvx::preview {

// `image`'s bytes as a PNG, each dot `page.scale` x `page.scale` pixels,
// with its physical size at `page.dpi` (the turn is Encode's). The size is
// checked by the caller. False with `error` set.
bool EncodePng(const Image& image, const Page& page, std::vector<std::uint8_t>* out,
               std::string* error);

// Writes `image` to `path` at 203 dpi: WriteFile with one PNG label.
bool WritePng(const Image& image, int scale, const std::string& path, std::string* error);

}  // namespace zvx::preview
