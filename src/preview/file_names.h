// The names of the files that hold several labels stored under one name.
#pragma once

#include <string>

namespace zvx::preview {

// Label `n` of several stored under `path`: "out/label.png" -> "out/label-3.png".
std::string NumberedFileName(const std::string& path, int n);

}  // namespace zvx::preview
