// Reading a zvxp_result, and freeing it.
#include "preview/capi/result.h"

#include "zvxlab_preview.h"

extern "C" {

size_t zvxp_result_labels(const zvxp_result* result) { return result ? result->labels : 0; }

size_t zvxp_result_outputs(const zvxp_result* result) {
  return result ? result->outputs.size() : 0;
}

// Only an output without a path has its bytes given out; a null result, an index past the end or
// an output with a path gives null and, where `size` is not null, a size of 0.
const unsigned char* zvxp_result_output(const zvxp_result* result, size_t index, size_t* size) {
  const bool given =
      result && index < result->outputs.size() && result->outputs[index].path.empty();
  if (size) *size = given ? result->outputs[index].bytes.size() : 0;
  return given ? result->outputs[index].bytes.data() : nullptr;
}

const char* zvxp_result_path(const zvxp_result* result, size_t index) {
  if (!result || index >= result->outputs.size() || result->outputs[index].path.empty())
    return nullptr;
  return result->outputs[index].path.c_str();
}

// The text belongs to the result and dies with it; a null result gives an empty string, never
// null.
const char* zvxp_result_json(const zvxp_result* result) {
  return result ? result->json.c_str() : "";
}

const char* zvxp_result_message(const zvxp_result* result) {
  return result ? result->message.c_str() : "";
}

void zvxp_result_free(zvxp_result* result) { delete result; }

}  // extern "C"
