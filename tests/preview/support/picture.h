// Helpers of the preview tests: render a stream, store and reread a label as
// PNG, read barcodes back from it, and look at dots.
#pragma once

#include <string>
#include <vector>

#include "preview/preview.h"

namespace zvx::test {

struct Rendered {
  std::vector<preview::Image> labels;
  preview::Report report;
};

Rendered RenderBytes(const std::string& stream);

// `levels` forms, each recalling the next ten times, the first recalled
// once: ten to the power of `levels` commands, unless something stops them.
std::string NestedForms(int levels);

// Writes `image` as a PNG file at `path` and reads it back (libpng).
preview::Image PngRoundTrip(const preview::Image& image, const std::string& path);
preview::Image ReadPng(const std::string& path);
// The physical resolution a PNG file states, in pixels per inch (0 when it
// states none, or not in metres).
double PngPixelsPerInch(const std::string& path);

struct Decoded {
  std::string format;  // zxing-cpp's name of the symbology
  std::string text;
};
// Every barcode zxing-cpp finds in `image`.
std::vector<Decoded> ReadBarcodes(const preview::Image& image);

// The smallest rectangle holding all ink: x, y, width, height (all 0 when blank).
struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Box&) const = default;
};
Box InkBox(const preview::Image& image);
long CountInk(const preview::Image& image, Box within);

// True when any note of `notes` is at `line` (any line for 0) and holds `words`.
bool HasNote(const std::vector<preview::Note>& notes, int line, const std::string& words);

}  // namespace zvx::test
