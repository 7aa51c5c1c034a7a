// The tool's bash completion, made from its definitions as the manual pages
// are: the subcommands, each one's options, the values an option lists
// ("{203,300,600}"), file names where a file is taken.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace zvx::tool {

// Writes the completion script to `path`; 0, or 1 after saying on stderr why
// it could not be written.
int WriteCompletion(CLI::App& app, const std::string& path);

}  // namespace zvx::tool
