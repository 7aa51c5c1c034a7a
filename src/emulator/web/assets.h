// The web page's own files, built into the program (assets/, embedded by
// embed_assets.cmake): served at their path, nothing read from disk.
#pragma once

#include <span>
#include <string_view>

namespace zvx::emulator::web {

struct Asset {
  std::string_view path;  // "/", "/page.js", ...
  std::string_view type;  // its Content-Type
  std::string_view body;
};

std::span<const Asset> Assets();

}  // namespace zvx::emulator::web
