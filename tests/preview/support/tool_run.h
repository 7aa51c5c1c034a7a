// Runs the zvxlab tool as a user does, from the test's directory.
#pragma once

#include <cstdlib>
#include <string>

#include "support/capture.h"

namespace zvx::test {

// Runs the tool with `args` (after `before`, a shell command); returns its
// exit status, its stdout in `out`, its stderr in `err`.
inline int RunTool(const std::string& args, std::string* out = nullptr, std::string* err = nullptr,
                   const std::string& before = "") {
  const std::string command = before + " " + ZVX_TOOL + " " + args + " >out.txt 2>err.txt";
  const int status = std::system(command.c_str());
  if (out) *out = ReadFileBytes("out.txt");
  if (err) *err = ReadFileBytes("err.txt");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zvx::test
