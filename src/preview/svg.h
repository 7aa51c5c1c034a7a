// A label picture as an SVG document: the dots as black rectangles on a
// white page of the label's size in points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "preview/image.h"

namespace zvx::preview {

// A rectangle of black dots: [x, x + w) x [y, y + h).
struct DotRect {
  int x, y, w, h;
};

// The black dots of `image` as rectangles that do not overlap: each run of
// dots in a row, joined with the same run in the rows below it. In the order
// they end, top to bottom. False (and `out` partly filled) when there are
// more than `most`.
bool Rectangles(const Image& image, std::size_t most, std::vector<DotRect>* out);

// `image`'s bytes as SVG at `dpi` dots per inch. False with `error` set.
bool EncodeSvg(const Image& image, int dpi, std::vector<std::uint8_t>* out, std::string* error);

}  // namespace zvx::preview
