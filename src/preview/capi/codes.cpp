// The result codes' names and meanings.
#include <iterator>

#include "zvxlab_preview.h"

namespace {

struct Code {
  int code;
  const char* name;
  const char* text;
};

// Both lookups read this table, so a code, its name and its text are added as one row.
constexpr Code kCodes[] = {
    {ZVXP_OK, "ZVXP_OK", "done"},
    {ZVXP_E_ARGUMENT, "ZVXP_E_ARGUMENT",
     "a pointer the call needs is NULL, or data is NULL with a size"},
    {ZVXP_E_OPTIONS, "ZVXP_E_OPTIONS",
     "the options' size is unknown to this library, or a value is out of range"},
    {ZVXP_E_PATH, "ZVXP_E_PATH",
     "the path is empty, or names no format (.png, .pdf, .svg) where the format is to come "
     "from it"},
    {ZVXP_E_NO_MEMORY, "ZVXP_E_NO_MEMORY",
     "out of memory; lower max_input, max_dots or max_labels"},
    {ZVXP_E_ENCODE, "ZVXP_E_ENCODE", "a label could not be encoded"},
    {ZVXP_E_WRITE, "ZVXP_E_WRITE", "a file could not be written"},
    {ZVXP_E_INTERNAL, "ZVXP_E_INTERNAL", "the preview failed inside"},
};

// The 0 only fills the field: Find returns this entry without comparing against it.
constexpr Code kUnknown = {0, "ZVXP_E_UNKNOWN", "not a result code of the preview"};

// Returns a reference to static data, so the strings handed out by the C calls stay valid for the
// whole run and are not the caller's to free.
const Code& Find(int code) {
  for (const Code& c : kCodes)
    if (c.code == code) return c;
  return kUnknown;
}

}  // namespace

extern "C" const char* zvxp_error_name(int code) { return Find(code).name; }
extern "C" const char* zvxp_error_text(int code) { return Find(code).text; }
