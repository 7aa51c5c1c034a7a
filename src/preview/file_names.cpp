/*
 * Puts the number between the stem and the last extension, so "a.tar.gz" with 3 gives
 * "a.tar-3.gz".
 */
#include "preview/file_names.h"

#include <filesystem>

namespace zvx::preview {

std::string NumberedFileName(const std::string& path, int n) {
  const std::filesystem::path p(path);
  std::filesystem::path numbered = p.parent_path() / (p.stem().string() + "-" + std::to_string(n));
  numbered += p.extension();
  return numbered.string();
}

}  // namespace zvx::preview
