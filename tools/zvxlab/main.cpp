// zvxlab: the label-printer library's command-line tool.
#include <CLI/CLI.hpp>

#include "subcommands.h"

namespace {

constexpr int kUsageError = 2;

}  // namespace

// What the parse does not catch (no memory, no thread for send's Ctrl-C
// watcher) ends the tool through std::terminate, with the exception's text.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  CLI::App app{"zvxlab: label printer tool"};
  app.require_subcommand(1);
  int status = 0;
  for (const auto add :
       {zvx::tool::AddPreview, zvx::tool::AddCheck, zvx::tool::AddCodes, zvx::tool::AddSend,
        zvx::tool::AddPorts, zvx::tool::AddCopies, zvx::tool::AddEmulate, zvx::tool::AddPrint}) {
    add(app, status);
  }
  // A usage error is status 2 whichever of CLI11's errors it is; --help is 0.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : kUsageError;
  }
  return status;
}
