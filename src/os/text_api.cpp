// The text table in use: the back-end's own, or one a test installed.
#include <atomic>

#include "os/text.h"

namespace zvx::os {

namespace {
std::atomic<const TextApi*> g_installed{nullptr};
}

const TextApi& Text() {
  const TextApi* api = g_installed.load(std::memory_order_acquire);
  return api ? *api : NativeText();
}

void InstallText(const TextApi* api) { g_installed.store(api, std::memory_order_release); }

}  // namespace zvx::os
