// The graphics objects of the posix text device: handles are pointers to
// these, checked against the set of live objects before every use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "os/posix/text/kept_fonts.h"
#include "os/posix/text/real_font.h"
#include "os/text.h"

namespace zvx::os::posix {

struct GdiBase {
  virtual ~GdiBase() = default;
  bool stock = false;  // never deleted
};

struct FontObject final : GdiBase {
  // The realised font is kept for the next object of the same FontSpec.
  ~FontObject() override { GiveBackFont(spec, face, std::move(real)); }
  FontSpec spec;
  std::string face;
  std::unique_ptr<RealFont> real;  // taken at the first measurement or drawing
};

// Monochrome, rows of whole 16-bit words, top row first, bit 7 leftmost,
// 1 = white.
struct BitmapObject final : GdiBase {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<std::uint8_t> bits;
};

struct DcObject final : GdiBase {
  bool memory = false;
  std::string codePage;
  FontObject* font = nullptr;
  BitmapObject* bitmap = nullptr;  // memory device contexts only
};

// Registers a new object (or forgets one); false when out of memory.
bool Register(GdiBase* object);
void Forget(GdiBase* object);

// The live object of a handle and type, else null.
GdiBase* Live(std::intptr_t handle);
template <class T>
T* LiveAs(std::intptr_t handle) {
  return dynamic_cast<T*>(Live(handle));
}

// True while a device context has `object` selected.
bool IsSelected(const GdiBase* object);

inline std::intptr_t HandleOf(const GdiBase* object) {
  return reinterpret_cast<std::intptr_t>(object);
}

}  // namespace zvx::os::posix
