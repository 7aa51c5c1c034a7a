// What cairo's PDF and SVG surfaces share here: the bytes they write handed
// to a sink, and the size of a dot in points.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace zvx::preview {

// Takes the bytes of a file as they are written; false when they cannot be
// (the surface then fails).
using ByteSink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// A cairo write function whose closure is a ByteSink.
cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length);

// `dots` at `dpi` dots per inch, in points (72 to the inch).
inline double Points(int dots, int dpi) { return dots * 72.0 / dpi; }

// cairo's status of `surface` as an error text; false when it failed.
bool SurfaceOk(cairo_surface_t* surface, const char* what, std::string* error);

}  // namespace zvx::preview
