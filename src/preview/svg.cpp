#include "preview/svg.h"

#include <cairo-svg.h>

#include <cctype>
#include <string_view>

#include "preview/cairo_stream.h"

namespace zvx::preview {

namespace {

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

std::vector<DotRect> Rectangles(const Image& image) {
  std::vector<DotRect> done;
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
  }
  return done;
}

bool EncodeSvg(const Image& image, int dpi, std::vector<std::uint8_t>* out, std::string* error) {
  out->clear();
  ByteSink sink = [out](const std::uint8_t* data, std::size_t size) {
    out->insert(out->end(), data, data + size);
    return true;
  };
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(
      WriteToSink, &sink, Points(image.width, dpi), Points(image.height, dpi));
  cairo_svg_surface_restrict_to_version(surface, CAIRO_SVG_VERSION_1_1);
  cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PT);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);  // the label's paper
  cairo_paint(cr);
  cairo_scale(cr, 72.0 / dpi, 72.0 / dpi);
  for (const DotRect& r : Rectangles(image)) cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = SurfaceOk(surface, "SVG", error);
  cairo_surface_destroy(surface);
  if (!ok) {
    out->clear();
    return false;
  }
  FixedIds(out);
  return true;
}

}  // namespace zvx::preview
