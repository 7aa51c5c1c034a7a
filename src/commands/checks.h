// Argument checks shared by the builders.
#pragma once

namespace zvx::commands {

// `value` within lo..hi, compared in the argument's own type (so a negative
// value given for an unsigned argument is out of every range).
template <class T>
constexpr bool InRange(T value, T lo, T hi) {
  return value >= lo && value <= hi;
}

// `c` is one of the characters of `set`, compared exactly (NUL never matches).
// A loop the compiler unrolls over the few letters of a literal set, where a
// call into the C library would cost more than the comparisons.
inline bool OneOf(char c, const char* set) {
  for (; *set; ++set) {
    if (*set == c) return true;
  }
  return false;
}

}  // namespace zvx::commands
