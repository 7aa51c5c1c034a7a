// The bytes a test program holds allocated now, and at the most since a
// reset: this header replaces the program's global operator new and delete,
// so exactly one file of a test program includes it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace zvx::test {
inline std::atomic<long long> allocated{0};
inline std::atomic<long long> peak{0};
inline constexpr std::size_t kAllocationHeader = alignof(std::max_align_t);
}  // namespace zvx::test

void* operator new(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + zvx::test::kAllocationHeader));
  if (!block) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  const long long now = zvx::test::allocated += static_cast<long long>(size);
  for (long long p = zvx::test::peak; now > p && !zvx::test::peak.compare_exchange_weak(p, now);) {
  }
  return block + zvx::test::kAllocationHeader;
}
// Not inlined: the compiler would see the header before a block it knows.
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (!p) return;
  auto* block = static_cast<unsigned char*>(p) - zvx::test::kAllocationHeader;
  zvx::test::allocated -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
// The standard library's temporary buffers come from the nothrow forms: they
// too are counted, else a block freed here was allocated elsewhere.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& n) noexcept {
  return operator new(size, n);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
