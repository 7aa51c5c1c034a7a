// A result code in words, for the subcommands' messages: "-3008
// (ZVX_DrawBarcode: the send failed; ...)".
#pragma once

#include <string>

#include "code_table.h"

namespace zvx::tool {

inline std::string CodeMeaning(int code) {
  std::string meaning;
  for (const CodeText& c : kCodeTable) {
    if (c.code != code) continue;
    meaning += meaning.empty() ? " (" : "; ";
    meaning += std::string(c.name) + ": " + c.text;
  }
  return std::to_string(code) +
         (meaning.empty() ? " (not a result code of the library)" : meaning + ")");
}

}  // namespace zvx::tool
