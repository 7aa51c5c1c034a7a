// The Linux library's export of the last failure in words. It takes no lock
// of the library, so it answers at once, also while a send stalls.
#include "transport/error_detail.h"
#include "zvxlab.h"

extern "C" ZVX_API int ZVX_CALL GetErrDetail(char* text, int size) {
  return zvx::transport::CopyDetail(text, size);
}
