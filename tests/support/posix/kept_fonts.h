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

// The bytes of their rendered glyphs.
inline std::size_t KeptGlyphBytes() {
  os::posix::KeptFontStore& store = os::posix::KeptFonts();
  std::lock_guard lock(store.mutex);
  return store.GlyphBytes();
}

}  // namespace zvx::test
