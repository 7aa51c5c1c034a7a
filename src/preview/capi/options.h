// The options of every call (zvxlab_preview.h): their defaults and their
// checks, one place for each call that takes them.
#pragma once

#include "preview/preview.h"
#include "zvxlab_preview.h"

namespace zvx::preview {

// `given` (NULL: the defaults) read into `*out`, the fields an earlier
// version of the struct lacks at their defaults: ZVXP_OK, or ZVXP_E_OPTIONS
// for a size this library does not know or a value out of range.
int ReadOptions(const zvxp_options* given, zvxp_options* out);

// The render's resolution and bounds as the options give them.
Options RenderBounds(const zvxp_options& o);

}  // namespace zvx::preview
