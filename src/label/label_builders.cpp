// The label calls of zvx.h, one per row of the builders' list.
#include "commands/builder_list.h"
#include "label/label.h"
#include "zvx.h"

// Not formatted yet: every call refuses.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define ZVX_LABEL_PARAMS(...) (zvx_label * __VA_OPT__(, ) __VA_ARGS__)
#define X(classic, call, params, args) \
  extern "C" ZVX_PUBLIC int ZVX_CDECL zvx_label_##call ZVX_LABEL_PARAMS params { return -1; }
ZVX_BUILDERS(X)
#undef X
