// zvxlab codes [N]: what a result code means.
#include <cstdio>
#include <iostream>
#include <optional>

#include "code_meaning.h"
#include "subcommands.h"

namespace zvx::tool {

void AddCodes(CLI::App& app, int& status) {
  auto code = std::make_shared<std::optional<int>>();
  CLI::App* sub = app.add_subcommand("codes", "What a result code means (all codes without N)");
  sub->add_option("N", *code, "A result code, such as -3008 (or 3008)");
  sub->callback([code, &status] {
    // Every code but 0 is negative: "3008" asks for -3008.
    if (*code && **code > 0) **code = -**code;
    bool found = false;
    for (const CodeText& c : kCodeTable) {
      if (*code && c.code != **code) continue;
      std::printf("%6d  %-32s %s\n", c.code, c.name, c.text);
      found = true;
    }
    if (!found) {
      std::cerr << "zvxlab codes: " << CodeMeaning(**code) << "\n";
      status = 1;
    }
  });
}

}  // namespace zvx::tool
