// zvxlab: the label-printer library's command-line tool.
#include <CLI/CLI.hpp>

#include "subcommands.h"

int main(int argc, char** argv) {
  CLI::App app{"zvxlab: label printer tool"};
  app.require_subcommand(1);
  int status = 0;
  for (const auto add : {zvx::tool::AddPreview, zvx::tool::AddCodes, zvx::tool::AddSend,
                         zvx::tool::AddPorts, zvx::tool::AddCopies}) {
    add(app, status);
  }
  CLI11_PARSE(app, argc, argv);
  return status;
}
