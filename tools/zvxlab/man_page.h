// The tool's manual pages, made from its own definitions: zvxlab(1) and a
// zvxlab-CMD(1) for each subcommand its help lists. Names, synopses and
// options come from the subcommands as the parser knows them, so the pages
// say what the tool takes; the prose of each page is kept in a table
// (man_text.cpp).
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace zvx::tool {

// The prose of a page that the definitions do not hold.
struct ManText {
  const char* command;      // "" for zvxlab(1) itself
  const char* description;  // paragraphs, separated by "\n"
  const char* exitStatus;   // lines "STATUS meaning", separated by "\n"
  bool environment;         // the page lists the ZVXLAB_* variables
};

// The row of `command`, or nullptr when it has none (its page then says
// what the definitions say).
const ManText* ManTextOf(const std::string& command);

// Writes the pages into `dir` (which must exist); 0, or 1 after saying on
// stderr which file could not be written.
int WriteManPages(CLI::App& app, const std::string& dir);

}  // namespace zvx::tool
