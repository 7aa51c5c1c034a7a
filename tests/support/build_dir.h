// Files of the build directory (ZVX_BUILD_DIR, set by CTest) as this process
// names them: a Unix path natively, its Z: drive path under Wine.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace zvx::test {

// Empty when the program runs outside CTest.
inline std::filesystem::path InBuildDir(const char* name) {
  const char* build = std::getenv("ZVX_BUILD_DIR");
  if (!build) return {};
  std::string path = std::string(build) + "/" + name;
#if defined(_WIN32)
  path = "Z:" + path;
  for (char& c : path) c = c == '/' ? '\\' : c;
#endif
  return path;
}

}  // namespace zvx::test
