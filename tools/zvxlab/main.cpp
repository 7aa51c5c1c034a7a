// zvxlab: the label-printer library's command-line tool.
#include <CLI/CLI.hpp>

#include "subcommands.h"

// What CLI11_PARSE does not catch (no memory, no thread for send's Ctrl-C
// watcher) ends the tool through std::terminate, with the exception's text.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  CLI::App app{"zvxlab: label printer tool"};
  app.require_subcommand(1);
  int status = 0;
  for (const auto add : {zvx::tool::AddPreview, zvx::tool::AddCodes, zvx::tool::AddSend,
                         zvx::tool::AddPorts, zvx::tool::AddCopies, zvx::tool::AddEmulate}) {
    add(app, status);
  }
  CLI11_PARSE(app, argc, argv);
  return status;
}
