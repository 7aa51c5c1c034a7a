// The options of every call (zvxlab_preview.h): their defaults and their
// checks, one place for each call that takes them.
#pragma once

#include "zvxlab_preview.h"

namespace zvx::preview {

// `given` (NULL: the defaults) checked into `*out`: ZVXP_OK, or
// ZVXP_E_OPTIONS for a size this library does not know or a value out of
// range.
int CheckOptions(const zvxp_options* given, zvxp_options* out);

}  // namespace zvx::preview
