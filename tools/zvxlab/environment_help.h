// The variables that change where and how the library prints: the footer of
// the help of each subcommand that opens or looks at a port, and the
// ENVIRONMENT of their manual pages.
#pragma once

#include <span>
#include <string>

namespace zvx::tool {

struct EnvironmentVariable {
  const char* names;
  const char* meaning;  // one sentence, unwrapped
};

std::span<const EnvironmentVariable> EnvironmentVariables();

// The variables for a subcommand's help: a heading, each name and its
// meaning wrapped below it.
std::string EnvironmentHelp();

}  // namespace zvx::tool
