// A text the tool makes (a manual page, the completion) written to a file.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace zvx::tool {

// Writes `text` as the whole of the file at `path`; false after saying on
// stderr why it could not be written.
inline bool WriteTextFile(const std::string& path, const std::string& text) {
  errno = 0;
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  file.close();
  if (file) return true;
  std::fprintf(stderr, "zvxlab: %s cannot be written: %s\n", path.c_str(),
               errno ? std::strerror(errno) : "the write failed");
  return false;
}

}  // namespace zvx::tool
