// Building labels through the library's builders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "label_file.h"

namespace zvx::tool {

// Calls each label's builders on the open port, in order; "" or, for the
// first builder that fails, "PATH:LINE: PART: BUILDER: code and meaning".
std::string BuildLabels(const LabelFile& file, const std::vector<Label>& labels);

// The bytes the labels make, without a printer: built into the capture file
// (port 0) of a new private temporary folder, read back, the folder removed
// and the current folder as it was. False with `error` saying what failed.
bool CaptureLabels(const LabelFile& file, const std::vector<Label>& labels,
                   std::vector<std::uint8_t>* bytes, std::string* error);

}  // namespace zvx::tool
