/*
 * Tracks live objects in one set, so that a handle is compared as an address before anything reads
 * the object behind it; an unknown address gives null.
 */
#include "os/posix/text/objects.h"

#include <set>

namespace zvx::os::posix {

namespace {
std::set<GdiBase*>& Objects() {
  static std::set<GdiBase*> objects;
  return objects;
}
}  // namespace

bool Register(GdiBase* object) {
  try {
    Objects().insert(object);
    return true;
  } catch (...) {
    return false;
  }
}

void Forget(GdiBase* object) { Objects().erase(object); }

GdiBase* Live(std::intptr_t handle) {
  auto* object = reinterpret_cast<GdiBase*>(handle);
  return handle && Objects().count(object) ? object : nullptr;
}

bool IsSelected(const GdiBase* object) {
  for (GdiBase* o : Objects()) {
    // Only device contexts hold selections, so other objects in the set are skipped.
    if (auto* dc = dynamic_cast<DcObject*>(o); dc && (dc->font == object || dc->bitmap == object)) {
      return true;
    }
  }
  return false;
}

}  // namespace zvx::os::posix
