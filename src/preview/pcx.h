// Reading a 1-bit PCX image: the printer's stored graphics.
#pragma once

#include <string>
#include <string_view>

#include "preview/image.h"

namespace zvx::preview {

// Decodes `file` into `image` (ink where a bit is 0, as the printer takes
// it). False with `why` set when the file is not a 1-bit, one-plane PCX, its
// data is cut short, or it has more dots than `room` (what is left of the
// stored graphics' bound). Memory and time follow the image's dots and the
// file's bytes, whatever the header says of its rows.
bool DecodePcx(std::string_view file, long long room, Image* image, std::string* why);
// The dots of the image the header of `file` announces (0 without a header).
long long PcxDots(std::string_view file);

}  // namespace zvx::preview
