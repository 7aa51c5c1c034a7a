// Argument checks shared by the builders.
#pragma once

#include <cstring>

namespace zvx::commands {

// `value` within lo..hi, compared in the argument's own type (so a negative
// value given for an unsigned argument is out of every range).
template <class T>
constexpr bool InRange(T value, T lo, T hi) {
  return value >= lo && value <= hi;
}

// `c` is one of the characters of `set`, compared exactly (NUL never matches).
inline bool OneOf(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

}  // namespace zvx::commands
