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

}  // namespace zvx::tool
