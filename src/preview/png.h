// Storing a label image as a 1-bit greyscale PNG file.
#pragma once

#include <string>

#include "preview/image.h"

namespace zvx::preview {

// Writes `image` to `path`, each dot as `scale` x `scale` pixels, through a
// new file renamed over it (see output_file.h): whatever stands at `path`,
// a link included, is replaced and never written through. False with
// `error` set when the file cannot be written.
bool WritePng(const Image& image, int scale, const std::string& path, std::string* error);

}  // namespace zvx::preview
