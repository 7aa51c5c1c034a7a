// The posix back-end's table of operations, and its memory.
#include <cstdlib>

#include "os/posix/posix_api.h"

namespace zvx::os {

namespace posix {

void* Alloc(std::size_t size) { return std::malloc(size); }
void Free(void* p) { std::free(p); }

}  // namespace posix

const OsApi& NativeApi() {
  static constexpr OsApi kTable = {
#define ZVX_OS_ENTRY(name, result, params, args, fault, contract) .name = posix::name,
      ZVX_OS_OPERATIONS(ZVX_OS_ENTRY)
#undef ZVX_OS_ENTRY
  };
  return kTable;
}

const char* PathSeparator() { return "/"; }

}  // namespace zvx::os
