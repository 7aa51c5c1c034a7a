// Reading a 1-bit PCX image: the printer's stored graphics.
#pragma once

#include <string>
#include <string_view>

#include "preview/image.h"

namespace zvx::preview {

// Decodes `file` into `image` (ink where a bit is 0, as the printer takes
// it). False with `why` set when the file is not a 1-bit, one-plane PCX or
// its data is cut short.
bool DecodePcx(std::string_view file, Image* image, std::string* why);

}  // namespace zvx::preview
