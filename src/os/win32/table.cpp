// The win32 back-end's table of operations.
#include "os/win32/win32_api.h"

namespace zvx::os {

const OsApi& NativeApi() {
  static constexpr OsApi kTable = {
#define ZVX_OS_ENTRY(name, result, params, args, fault, contract) .name = win32::name,
      ZVX_OS_OPERATIONS(ZVX_OS_ENTRY)
#undef ZVX_OS_ENTRY
  };
  return kTable;
}

const char* PathSeparator() { return "\\"; }

}  // namespace zvx::os
