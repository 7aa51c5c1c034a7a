// The Linux library's export of the last failure in words. It takes no lock
// of the library, so it answers at once, also while a send stalls.
#include <algorithm>
#include <cstring>
#include <string>

#include "transport/send.h"
#include "zvxlab.h"
#include "zvxlab_codes.h"

extern "C" ZVX_API int ZVX_CALL GetErrDetail(char* text, int size) {
  const char* detail = zvx_result_text(zvx::transport::LastError());
  const std::size_t length = std::strlen(detail);
  if (text && size > 0) {
    const std::size_t n = std::min(length, static_cast<std::size_t>(size - 1));
    std::memcpy(text, detail, n);
    text[n] = '\0';
  }
  return static_cast<int>(length + 1);
}
