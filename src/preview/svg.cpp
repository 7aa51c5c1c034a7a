#include "preview/svg.h"

#include <cairo-svg.h>

#include <cctype>
#include <new>
#include <string>
#include <string_view>

namespace zvx::preview {

namespace {

// Rectangles an SVG holds at most: each takes about 300 bytes while the
// document is made (the path cairo records, its text), so that a label of
// scattered dots (a checkerboard of the largest label has 16 million) stays
// within a few hundred MB. A 4 x 6 inch checkerboard has half a million.
constexpr std::size_t kMaxRectangles = std::size_t{1} << 20;

// cairo's write function: the bytes appended to a vector.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  try {
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
  } catch (const std::bad_alloc&) {  // nothing is thrown through cairo
    return CAIRO_STATUS_NO_MEMORY;
  }
}

// cairo names the document's group after a count of the surfaces the
// process has made ("surface15"): named the same each time, so that the same
// label gives the same bytes.
void FixedIds(std::vector<std::uint8_t>* svg) {
  static constexpr std::string_view kId = "id=\"surface";
  static constexpr std::string_view kFixed = "id=\"label";
  std::string text(svg->begin(), svg->end());
  for (std::size_t at = text.find(kId); at != std::string::npos; at = text.find(kId, at)) {
    std::size_t end = at + kId.size();
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    text.replace(at, end - at, kFixed);
    at += kFixed.size();
  }
  svg->assign(text.begin(), text.end());
}

}  // namespace

bool Rectangles(const Image& image, std::size_t most, std::vector<DotRect>* out) {
  std::vector<DotRect>& done = *out;
  done.clear();
  std::vector<DotRect> open;  // the runs of the row above, growing downwards, left to right
  std::vector<DotRect> next;
  for (int y = 0; y <= image.height; ++y) {
    next.clear();
    std::size_t above = 0;
    const std::uint8_t* ink = image.ink.data() + static_cast<std::size_t>(y) * image.width;
    for (int x = 0; y < image.height && x < image.width;) {
      if (!ink[x]) {
        ++x;
        continue;
      }
      const int x0 = x;
      while (x < image.width && ink[x]) ++x;
      // The runs above that end left of this one end here.
      while (above < open.size() && open[above].x < x0) done.push_back(open[above++]);
      if (above < open.size() && open[above].x == x0 && open[above].w == x - x0) {
        ++open[above].h;
        next.push_back(open[above++]);
      } else {
        next.push_back({x0, y, x - x0, 1});
      }
    }
    done.insert(done.end(), open.begin() + static_cast<std::ptrdiff_t>(above), open.end());
    open.swap(next);
    if (done.size() + open.size() > most) return false;
  }
  return true;
}

bool EncodeSvg(const Image& image, int dpi, std::vector<std::uint8_t>* out, std::string* error) {
  out->clear();
  std::vector<DotRect> rectangles;
  if (!Rectangles(image, kMaxRectangles, &rectangles)) {
    *error = "the label's dots make more than " + std::to_string(kMaxRectangles) +
             " rectangles, the most an SVG holds here: write it as PNG or PDF";
    return false;
  }
  const double toPoints = 72.0 / dpi;
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(
      Append, out, image.width * toPoints, image.height * toPoints);
  cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);  // the label's paper
  cairo_paint(cr);
  cairo_scale(cr, toPoints, toPoints);
  for (const DotRect& r : rectangles) cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *error = std::string("the SVG cannot be made: ") + cairo_status_to_string(status);
    out->clear();
    return false;
  }
  FixedIds(out);
  return true;
}

}  // namespace zvx::preview
