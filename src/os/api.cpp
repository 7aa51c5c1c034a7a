// The table of operations in use: the back-end's own, or one a test installed.
#include <atomic>

#include "os/os.h"

namespace zvx::os {

namespace {
std::atomic<const OsApi*> g_installed{nullptr};
}

const OsApi& Api() {
  const OsApi* api = g_installed.load(std::memory_order_acquire);
  return api ? *api : NativeApi();
}

void InstallApi(const OsApi* api) { g_installed.store(api, std::memory_order_release); }

}  // namespace zvx::os
