// zvxlab help [CMD]: the help of a subcommand, or the tool's overview.
#include <iostream>
#include <memory>
#include <string>

#include "listed.h"
#include "subcommands.h"

namespace zvx::tool {

void AddHelp(CLI::App& app, int& status) {
  auto command = std::make_shared<std::string>();
  CLI::App* sub = app.add_subcommand("help", "The help of a subcommand, or this overview");
  sub->add_option("CMD", *command, "A subcommand")
      ->check(CLI::Validator(
          [&app](const std::string& name) -> std::string {
            return ListedCommand(app, name) ? "" : name + " is not a subcommand";
          },
          "", "subcommand"));
  sub->callback([&app, command, &status] {
    // Formatted as though given alone: app.help() would show this subcommand's help.
    std::cout << (command->empty() ? app.get_formatter()->make_help(&app, app.get_name(),
                                                                    CLI::AppFormatMode::Normal)
                                   : ListedCommand(app, *command)->help(app.get_name()));
    status = 0;
  });
}

}  // namespace zvx::tool
