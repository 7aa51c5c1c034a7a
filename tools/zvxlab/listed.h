// The subcommands and options that the tool's help lists, for what is made
// from its definitions: help CMD, the manual pages and the bash completion.
#pragma once

#include <CLI/CLI.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace zvx::tool {

// The subcommands the help lists (none hidden), help itself included.
inline std::vector<CLI::App*> ListedCommands(CLI::App& app) {
  return app.get_subcommands([](CLI::App* sub) { return !sub->get_group().empty(); });
}

// The listed subcommand named `name`; nullptr when there is none.
inline CLI::App* ListedCommand(CLI::App& app, const std::string& name) {
  for (CLI::App* sub : ListedCommands(app)) {
    if (sub->get_name() == name) return sub;
  }
  return nullptr;
}

// The options the help of `sub` lists, --help aside; positionals included.
inline std::vector<CLI::Option*> ListedOptions(CLI::App& sub) {
  return sub.get_options(
      [&sub](CLI::Option* o) { return !o->get_group().empty() && o != sub.get_help_ptr(); });
}

// An option's names, one by one ("-o,--output" -> "-o", "--output").
inline std::vector<std::string> OptionNames(const CLI::Option* o) {
  std::vector<std::string> names;
  std::istringstream list(o->get_name(false, true));
  for (std::string name; std::getline(list, name, ',');) names.push_back(name);
  return names;
}

inline bool IsFlag(const CLI::Option* o) { return o->get_expected_max() == 0; }
inline bool Repeats(const CLI::Option* o) { return o->get_items_expected_max() > 1; }

}  // namespace zvx::tool
