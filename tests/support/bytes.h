// Test data: byte strings holding every byte value, NUL, CR and LF included.
#pragma once

#include <cstddef>
#include <string>

namespace zvx::test {

// n bytes that repeat no short period, so a misplaced block shows.
inline std::string PatternBytes(std::size_t n, unsigned seed = 1) {
  std::string s(n, '\0');
  unsigned v = seed * 2654435761u;
  for (std::size_t i = 0; i < n; ++i) {
    v = v * 1103515245u + 12345u;
    s[i] = static_cast<char>(v >> 23);
  }
  return s;
}

}  // namespace zvx::test
