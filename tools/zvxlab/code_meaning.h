// A result code in words, for the subcommands' messages:
// "-3008 ZVX_E_BARCODE_OR_PDF417_SEND (ZVX_DrawBar2D_Pdf417, ZVX_DrawBarcode:
// the send failed ...)".
#pragma once

#include <string>

#include "zvxlab_codes.h"

namespace zvx::tool {

inline std::string CodeMeaning(int code) {
  const std::string functions = zvx_result_functions(code);
  return std::to_string(code) + " " + zvx_result_name(code) + " (" +
         (functions.empty() ? "" : functions + ": ") + zvx_result_text(code) + ")";
}

// A failure the library just reported, in one line: "-1001
// ZVX_E_OPEN_GAVE_UP: the code's text — the detail" (what was tried and the
// system's reason, GetErrDetail), the detail left out when it says nothing
// more than the code's text. Call it before the next call into the library
// (ClosePort records a code of its own).
std::string FailureText(int code);

}  // namespace zvx::tool
