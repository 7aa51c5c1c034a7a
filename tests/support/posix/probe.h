// ProbePort's three answers at once (Linux).
#pragma once

#if !defined(_WIN32)

#include <ostream>
#include <string>

#include "zvxlab.h"

namespace zvx::test {

struct Probe {
  int result;
  std::string where;
  std::string why;
  bool operator==(const Probe&) const = default;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when a comparison of
// probes fails.
inline void PrintTo(const Probe& p, std::ostream* os) {
  *os << p.result << " " << p.where << " (" << p.why << ")";
}

inline Probe ProbeOf(int port) {
  // Zeroed buffers make a text that ProbePort leaves unwritten read as empty.
  char where[512] = {};
  char why[256] = {};
  const int result = ProbePort(port, where, sizeof where, why, sizeof why);
  return {result, where, why};
}

}  // namespace zvx::test

#endif
