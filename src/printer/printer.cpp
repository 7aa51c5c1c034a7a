// The printer objects of zvx.h. Not built yet: every open fails and says so,
// and every send on a printer that cannot exist fails alike.
#include <cstdio>

#include "zvx.h"
#include "zvxlab_codes.h"

namespace {

int NotBuilt(zvx_error* error) {
  if (error) {
    error->code = ZVX_E_OPEN_GAVE_UP;
    std::snprintf(error->detail, sizeof error->detail, "printer objects are not built yet");
  }
  return ZVX_E_OPEN_GAVE_UP;
}

}  // namespace

extern "C" {

ZVX_PUBLIC zvx_printer* ZVX_CDECL zvx_printer_open(const char*, const zvx_printer_options*,
                                                   zvx_error* error) {
  NotBuilt(error);
  return nullptr;
}
ZVX_PUBLIC int ZVX_CDECL zvx_printer_send(zvx_printer*, const zvx_label*, zvx_error* error) {
  return NotBuilt(error);
}
ZVX_PUBLIC int ZVX_CDECL zvx_printer_send_data(zvx_printer*, const void*, size_t,
                                               zvx_error* error) {
  return NotBuilt(error);
}
ZVX_PUBLIC int ZVX_CDECL zvx_printer_send_file(zvx_printer*, const char*, zvx_error* error) {
  return NotBuilt(error);
}
ZVX_PUBLIC void ZVX_CDECL zvx_printer_cancel(zvx_printer*) {}
ZVX_PUBLIC void ZVX_CDECL zvx_printer_close(zvx_printer*) {}

}  // extern "C"
