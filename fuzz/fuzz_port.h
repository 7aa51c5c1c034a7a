// What every fuzz target shares: a private working directory (the library's
// temporary files are made in the current directory) and port 0 open in it,
// its capture file started afresh now and then so that it stays small.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "zvxlab.h"

namespace zvx::fuzz {

// Enters a new directory under $TMPDIR (or /tmp), removed at exit.
inline void EnterScratchDirectory() {
  static std::string dir;
  const char* base = std::getenv("TMPDIR");
  dir = std::string(base && *base ? base : "/tmp") + "/zvx-fuzz-XXXXXX";
  if (!::mkdtemp(dir.data()) || ::chdir(dir.c_str()) != 0) std::abort();
  std::atexit([] {
    ClosePort();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  });
}

// Keeps port 0 open; every `period` runs it is opened again, which empties
// the capture file.
inline void KeepPortOpen(int period = 512) {
  static int runs = 0;
  if (runs++ % period == 0) {
    ClosePort();
    if (OpenPort(0) != 0) std::abort();
  }
}

// Everything the capture file holds.
inline std::string Captured() {
  std::ifstream in("PBuffi.txt", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zvx::fuzz
