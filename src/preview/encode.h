// Label pictures encoded as the bytes of one file, in memory or written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "preview/image.h"

namespace zvx::preview {

enum class Format { kPng, kPdf, kSvg };
struct Page {
  int dpi = 203;
  int scale = 1;
  int rotate = 0;
};  // dpi 203/300/600, rotate 0/90/180/270
bool FormatOf(const std::string& path, Format* format);  // from ".png"/".pdf"/".svg"
// One file's bytes: a PDF holds one page per label, a PNG or an SVG exactly one label.
bool Encode(const std::vector<const Image*>& labels, Format format, const Page& page,
            std::vector<std::uint8_t>* out, std::string* error);
bool WriteFile(const std::vector<const Image*>& labels, Format format, const Page& page,
               const std::string& path, std::string* error);

}  // namespace zvx::preview
