/*
 * Supplies and validates the options of the C calls. The bounds default to those of the renderer's
 * own Options, and a null pointer selects the defaults; either way the values pass the same checks
 * before the caller's struct is written.
 */
#include "preview/capi/options.h"

#include <initializer_list>

#include "preview/preview.h"

namespace zvx::preview {

namespace {

zvxp_options Defaults() {
  const Options bounds;
  zvxp_options o{};
  o.size = sizeof o;
  o.format = ZVXP_FORMAT_AUTO;
  o.dpi = bounds.dpi;
  o.scale = 1;
  o.rotate = 0;
  o.max_labels = bounds.maxLabels;
  o.max_dots = bounds.maxDots;
  o.max_input = bounds.maxInput;
  return o;
}

bool OneOf(int value, std::initializer_list<int> allowed) {
  for (const int a : allowed)
    if (value == a) return true;
  return false;
}

}  // namespace

int CheckOptions(const zvxp_options* given, zvxp_options* out) {
  // Compared before the struct is copied, so one with another size is refused without its other
  // fields being read.
  if (given && given->size != sizeof(zvxp_options)) return ZVXP_E_OPTIONS;
  const zvxp_options o = given ? *given : Defaults();
  const bool valid =
      OneOf(o.format, {ZVXP_FORMAT_AUTO, ZVXP_FORMAT_PNG, ZVXP_FORMAT_PDF, ZVXP_FORMAT_SVG}) &&
      SupportedDpi(o.dpi) && o.scale >= 1 && o.scale <= 16 && OneOf(o.rotate, {0, 90, 180, 270}) &&
      o.max_labels >= 0 && o.max_dots > 0;
  if (!valid) return ZVXP_E_OPTIONS;
  *out = o;
  return ZVXP_OK;
}

}  // namespace zvx::preview

extern "C" int zvxp_options_init(zvxp_options* options, size_t size) {
  if (!options) return ZVXP_E_ARGUMENT;
  // Must precede the write, which would overrun a smaller struct.
  if (size != sizeof(zvxp_options)) return ZVXP_E_OPTIONS;
  return zvx::preview::CheckOptions(nullptr, options);
}
