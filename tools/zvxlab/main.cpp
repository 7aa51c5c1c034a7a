// zvxlab: the label-printer library's command-line tool.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "completion.h"
#include "man_page.h"
#include "subcommands.h"
#include "zvxlab.h"

namespace {

constexpr int kUsageError = 2;

#define ZVX_STRING(x) #x
#define ZVX_VERSION_OF(major, minor, patch) \
  ZVX_STRING(major) "." ZVX_STRING(minor) "." ZVX_STRING(patch)

// The tool's version and the library's it was built with.
constexpr const char* kVersion = "zvxlab " ZVX_TOOL_VERSION " (library " ZVX_VERSION_OF(
    ZVXLAB_VERSION_MAJOR, ZVXLAB_VERSION_MINOR, ZVXLAB_VERSION_PATCH) ")";

// A usage error: what is wrong, then where the help is, on one line each.
int UsageError(const CLI::App& app, const char* what) {
  const std::vector<CLI::App*> parsed = app.get_subcommands();
  const std::string command = parsed.empty() ? "zvxlab" : "zvxlab " + parsed.back()->get_name();
  const std::string help = parsed.empty() || parsed.back()->get_name() == "help"
                               ? "zvxlab help"
                               : "zvxlab help " + parsed.back()->get_name();
  std::fprintf(stderr, "%s: %s\nrun '%s'\n", command.c_str(), what, help.c_str());
  return kUsageError;
}

}  // namespace

// What the parse does not catch (no memory, no thread for send's Ctrl-C
// watcher) ends the tool through std::terminate, with the exception's text.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  CLI::App app{"zvxlab: label printer tool", "zvxlab"};
  // At most one; none is a usage error below, an unknown one an extra argument.
  app.require_subcommand(0, 1);
  app.set_version_flag("--version", kVersion);
  // Hidden: the build writes the manual pages and the completion with them.
  std::string manDir;
  std::string completion;
  app.add_option("--man", manDir, "Write the manual pages into DIR")->group("");
  app.add_option("--bash-completion", completion, "Write the bash completion to FILE")->group("");
  int status = 0;
  for (const auto add : {zvx::tool::AddPreview, zvx::tool::AddCheck, zvx::tool::AddCodes,
                         zvx::tool::AddSend, zvx::tool::AddPorts, zvx::tool::AddCopies,
                         zvx::tool::AddEmulate, zvx::tool::AddPrint, zvx::tool::AddHelp}) {
    add(app, status);
  }
  // After the subcommands, which would take it for theirs.
  app.footer("Run 'zvxlab help CMD' for the help of a subcommand.");
  // --help and --version are 0; every other parse error is a usage error (2).
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return UsageError(app, e.what());
  }
  if (!manDir.empty()) return zvx::tool::WriteManPages(app, manDir);
  if (!completion.empty()) return zvx::tool::WriteCompletion(app, completion);
  if (app.get_subcommands().empty()) return UsageError(app, "a subcommand is required");
  return status;
}
