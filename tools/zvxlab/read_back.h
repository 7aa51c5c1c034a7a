// The check's read-back for the tool: barcodes read with zxing-cpp where
// the tool is built with it (ZVX_TOOL_ZXING), else none.
#pragma once

#include "preview/check.h"

namespace zvx::tool {

// The reader, or an empty one (read-back not run) without zxing-cpp.
preview::ReadBack BarcodeReader();

// What the tool checks with: the render's bounds, --strict, and the reader.
preview::CheckOptions CheckOptions(const preview::Options& limits, bool strict);

}  // namespace zvx::tool
