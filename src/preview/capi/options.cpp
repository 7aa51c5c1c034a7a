#include "preview/capi/options.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

namespace zvx::preview {

namespace {

// The struct before `strict`: callers built with it pass its size.
struct OptionsBeforeStrict {
  size_t size;
  int format, dpi, scale, rotate, max_labels;
  long long max_dots;
  size_t max_input;
};

// Each size the struct has had, the latest first, and how many of its bytes
// are fields of this one (not padding), each at the offset it has here.
struct Version {
  size_t size;
  size_t fields;
};
constexpr Version kVersions[] = {
    {sizeof(zvxp_options), sizeof(zvxp_options)},
    {sizeof(OptionsBeforeStrict), offsetof(zvxp_options, strict)},
};

// The bytes of fields in a struct of `size`; 0 for a size not known.
size_t FieldBytes(size_t size) {
  for (const Version& v : kVersions)
    if (size == v.size) return v.fields;
  return 0;
}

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
  o.strict = 0;
  return o;
}

bool OneOf(int value, std::initializer_list<int> allowed) {
  for (const int a : allowed)
    if (value == a) return true;
  return false;
}

}  // namespace

int ReadOptions(const zvxp_options* given, zvxp_options* out) {
  const size_t fields = given ? FieldBytes(given->size) : 0;
  if (given && fields == 0) return ZVXP_E_OPTIONS;
  // The caller's fields over the defaults: an earlier struct's later
  // fields stay at theirs.
  zvxp_options o = Defaults();
  if (given) std::memcpy(&o, given, fields);
  o.size = sizeof o;
  const bool valid =
      OneOf(o.format, {ZVXP_FORMAT_AUTO, ZVXP_FORMAT_PNG, ZVXP_FORMAT_PDF, ZVXP_FORMAT_SVG}) &&
      SupportedDpi(o.dpi) && o.scale >= 1 && o.scale <= 16 && OneOf(o.rotate, {0, 90, 180, 270}) &&
      o.max_labels >= 0 && o.max_dots > 0;
  if (!valid) return ZVXP_E_OPTIONS;
  *out = o;
  return ZVXP_OK;
}

Options RenderBounds(const zvxp_options& o) {
  Options bounds;
  bounds.dpi = o.dpi;
  bounds.maxLabels = o.max_labels;
  bounds.maxDots = o.max_dots;
  bounds.maxInput = o.max_input;
  return bounds;
}

}  // namespace zvx::preview

extern "C" int zvxp_options_init(zvxp_options* options, size_t size) {
  if (!options) return ZVXP_E_ARGUMENT;
  const size_t fields = zvx::preview::FieldBytes(size);
  if (fields == 0) return ZVXP_E_OPTIONS;
  zvxp_options o;
  zvx::preview::ReadOptions(nullptr, &o);
  o.size = size;
  std::memcpy(options, &o, fields);  // an earlier struct: its fields alone
  return ZVXP_OK;
}
