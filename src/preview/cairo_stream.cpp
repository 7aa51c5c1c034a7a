/*
 * Carries bytes and failures between cairo's C interface and the callers' sinks and error strings.
 */
#include "preview/cairo_stream.h"

namespace zvx::preview {

// `closure` must point to a ByteSink that lives until cairo has made its last write.
cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  try {
    return (*static_cast<const ByteSink*>(closure))(data, length) ? CAIRO_STATUS_SUCCESS
                                                                  : CAIRO_STATUS_WRITE_ERROR;
  } catch (...) {  // memory running out: nothing is thrown through cairo
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

bool SurfaceOk(cairo_surface_t* surface, const char* what, std::string* error) {
  const cairo_status_t status = cairo_surface_status(surface);
  // `*error` is left untouched on success.
  if (status == CAIRO_STATUS_SUCCESS) return true;
  *error = std::string("the ") + what + " cannot be made: " + cairo_status_to_string(status);
  return false;
}

}  // namespace zvx::preview
