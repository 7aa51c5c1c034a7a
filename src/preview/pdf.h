// Label pictures as the pages of a PDF, written out page by page as the
// labels come, so that a long job is never held whole.
#pragma once

#include <cairo.h>

#include <string>

#include "preview/cairo_stream.h"
#include "preview/image.h"

namespace zvx::preview {

class PdfWriter {
 public:
  // The document's bytes go to `sink` as cairo writes them. Each page is
  // its label's size at `dpi` dots per inch.
  PdfWriter(int dpi, ByteSink sink);
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // One page more: the label's dots as a one-bit image, each dot a square
  // of 1/dpi inch, drawn without smoothing. False with `error` set.
  bool Add(const Image& label, std::string* error);
  // Ends the document (the rest of its bytes go to the sink). False with
  // `error` set when it or any page failed.
  bool Finish(std::string* error);

 private:
  int dpi_;
  ByteSink sink_;
  cairo_surface_t* surface_;
};

}  // namespace zvx::preview
