#include "preview/pdf.h"

#include <cairo-pdf.h>

#include <bit>
#include <cstdint>
#include <utility>

namespace zvx::preview {

namespace {

// Fixed document dates, so that the same labels give the same bytes.
constexpr const char* kDate = "2000-01-01T00:00:00Z";

// `label` as cairo's one-bit alpha image: set where the dot is black.
cairo_surface_t* Mask(const Image& label) {
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, label.width, label.height);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) return mask;
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  for (int y = 0; y < label.height; ++y) {
    // The pixels lie in 32-bit words, the first in the low bit on a
    // little-endian machine and in the high bit on a big-endian one.
    auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    const std::uint8_t* ink = label.ink.data() + static_cast<std::size_t>(y) * label.width;
    for (int x = 0; x < label.width; ++x)
      if (ink[x])
        row[x >> 5] |=
            std::endian::native == std::endian::little ? 1U << (x & 31) : 0x80000000U >> (x & 31);
  }
  cairo_surface_mark_dirty(mask);
  return mask;
}

}  // namespace

PdfWriter::PdfWriter(int dpi, ByteSink sink)
    : dpi_(dpi),
      sink_(std::move(sink)),
      surface_(cairo_pdf_surface_create_for_stream(WriteToSink, &sink_, 1, 1)) {
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "zvxlab preview");
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE, kDate);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_MOD_DATE, kDate);
}

PdfWriter::~PdfWriter() { cairo_surface_destroy(surface_); }

bool PdfWriter::Add(const Image& label, std::string* error) {
  if (!SurfaceOk(surface_, "PDF", error)) return false;
  cairo_pdf_surface_set_size(surface_, Points(label.width, dpi_), Points(label.height, dpi_));
  cairo_surface_t* mask = Mask(label);
  cairo_pattern_t* dots = cairo_pattern_create_for_surface(mask);
  cairo_pattern_set_filter(dots, CAIRO_FILTER_NEAREST);
  cairo_t* cr = cairo_create(surface_);
  cairo_scale(cr, 72.0 / dpi_, 72.0 / dpi_);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_mask(cr, dots);
  cairo_show_page(cr);
  const bool ok = SurfaceOk(mask, "PDF page", error) && SurfaceOk(surface_, "PDF", error);
  cairo_destroy(cr);
  cairo_pattern_destroy(dots);
  cairo_surface_destroy(mask);
  return ok;
}

bool PdfWriter::Finish(std::string* error) {
  cairo_surface_finish(surface_);
  return SurfaceOk(surface_, "PDF", error);
}

}  // namespace zvx::preview
