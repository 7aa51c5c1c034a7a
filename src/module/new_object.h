// Objects made with the library's allocator, so that running out of memory is
// a result (and a test can make it happen) instead of an exception.
#pragma once

#include <new>
#include <utility>

#include "os/os.h"

namespace zvx::module {

template <class T, class... Args>
T* NewObject(Args&&... args) {
  void* p = os::Api().Alloc(sizeof(T));
  return p ? new (p) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void DeleteObject(T* p) {
  if (p) {
    p->~T();
    os::Api().Free(p);
  }
}

}  // namespace zvx::module
