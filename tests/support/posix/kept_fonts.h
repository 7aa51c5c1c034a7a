// What the posix back-end keeps of realised fonts between calls, as tests
// count it.
#pragma once

#include <cstddef>
#include <mutex>

#include "os/posix/text/kept_fonts.h"

namespace zvx::test {

// The fonts waiting to be taken again.
inline std::size_t KeptFontCount() {
  os::posix::KeptFontStore& store = os::posix::KeptFonts();
  std::lock_guard lock(store.mutex);
  return store.fonts.size();
}

// The bytes they count against their bound, their rendered glyphs included.
inline std::size_t KeptBytes() {
  os::posix::KeptFontStore& store = os::posix::KeptFonts();
  std::lock_guard lock(store.mutex);
  return store.Bytes();
}

}  // namespace zvx::test
