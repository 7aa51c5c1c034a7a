// The subcommands of the zvxlab tool. Each lives in a file of its own and
// adds itself to the application; its callback leaves the tool's exit
// status in `status`.
#pragma once

#include <CLI/CLI.hpp>

namespace zvx::tool {

void AddPreview(CLI::App& app, int& status);
void AddCheck(CLI::App& app, int& status);
void AddCodes(CLI::App& app, int& status);
void AddSend(CLI::App& app, int& status);
void AddPorts(CLI::App& app, int& status);
void AddCopies(CLI::App& app, int& status);
void AddEmulate(CLI::App& app, int& status);
void AddPrint(CLI::App& app, int& status);
void AddHelp(CLI::App& app, int& status);

}  // namespace zvx::tool
