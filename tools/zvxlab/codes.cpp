// zvxlab codes [N]: what a result code means, from the library's code table.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

#include "code_meaning.h"
#include "subcommands.h"

namespace zvx::tool {

namespace {

// Registers the subcommand that explains result codes. Without N the callback lists the table
// built here at compile time; with N it looks the code up through zvx_result_name and CodeMeaning.
struct CodeRow {
  int code;
  const char* name;
  const char* functions;
  const char* meaning;
};

constexpr CodeRow kCodes[] = {
#define ZVX_CODE_ROW(value, name, functions, meaning) {value, #name, functions, meaning},
    ZVXLAB_RESULT_CODES(ZVX_CODE_ROW)
#undef ZVX_CODE_ROW
};

}  // namespace

void AddCodes(CLI::App& app, int& status) {
  // Shared with the callback, because parsing fills the value after this function has returned; an
  // empty optional means N was not given.
  auto code = std::make_shared<std::optional<int>>();
  CLI::App* sub = app.add_subcommand("codes", "What a result code means (all codes without N)");
  sub->add_option("N", *code, "A result code, such as -3008 (or 3008)");
  sub->callback([code, &status] {
    if (!*code) {
      for (const CodeRow& c : kCodes)
        std::printf("%6d  %-40s %s: %s\n", c.code, c.name, c.functions, c.meaning);
      return;
    }
    // Every code but 0 is negative: "3008" asks for -3008.
    const int n = **code > 0 ? -**code : **code;
    // The lookup reports an unlisted number through this placeholder name, so it is compared as
    // text.
    if (std::strcmp(zvx_result_name(n), "ZVX_UNKNOWN") == 0) {
      std::cerr << "zvxlab codes: " << n << " is not a result code of the library\n";
      status = 1;
      return;
    }
    std::printf("%s\n", CodeMeaning(n).c_str());
  });
}

}  // namespace zvx::tool
