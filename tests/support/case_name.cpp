/*
 * Builds a test name in one pass over the description's bytes.
 */
#include "support/case_name.h"

#include <cctype>

namespace zvx::test {

std::string CaseName(std::string_view description) {
  std::string name;
  bool wordStart = true;
  for (const char c : description) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes from 0x80 up separate words whatever the locale says.
    if (u >= 0x80 || std::isalnum(u) == 0) {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(u)) : c;
    wordStart = false;
  }
  return name.empty() ? "Unnamed" : name;
}

}  // namespace zvx::test
