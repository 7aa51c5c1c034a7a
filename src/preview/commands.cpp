#include "preview/commands.h"

#include <iterator>

#include "commands/banner.h"

namespace zvx::preview {

namespace {

struct Word {
  const char* word;
  Kind kind;
  bool bare;  // the word is the whole line
  const char* what;
};

// The command words the preview understands. Longer words before the
// shorter words they begin with.
//
// To add one: a row here (the word; its Kind; whether the word is the whole
// line; for a command without effect on the picture, what it sets or asks).
// A command without effect needs only its row, with Kind::kNoEffect. Any
// other needs a Kind in commands.h and its case in Printer::Execute
// (printer.cpp; the build fails without it); one that draws also needs its
// field type in the Field variant and its reader (buffer_fields.h, .cpp)
// and its drawing (draw_fields.cpp; the build fails without it).
// clang-format off
constexpr Word kWords[] = {
    {"#UM>CP", Kind::kNoEffect,      false, "cutter"},
    {"^ee",    Kind::kNoEffect,      true,  "status request"},
    {"^@",     Kind::kNoEffect,      true,  "reset"},
    {"JB",     Kind::kNoEffect,      true,  "back feed off"},
    {"JF",     Kind::kNoEffect,      false, "back feed on"},
    {"UN",     Kind::kNoEffect,      true,  "error reports off"},
    {"US",     Kind::kNoEffect,      true,  "error reports on"},
    {"ZN",     Kind::kNoEffect,      true,  "flash on"},
    {"ZS",     Kind::kNoEffect,      true,  "flash off"},
    {"ZT",     Kind::kDirection,     true,  ""},
    {"ZB",     Kind::kDirection,     true,  ""},
    {"EI",     Kind::kNoEffect,      true,  "soft font list"},
    {"EK",     Kind::kNoEffect,      false, "soft font delete"},
    {"LE",     Kind::kLineXor,       false, ""},
    {"LO",     Kind::kLineBlack,     false, ""},
    {"LW",     Kind::kLineWhite,     false, ""},
    {"LS",     Kind::kDiagonal,      false, ""},
    {"GW",     Kind::kBitmap,        false, ""},
    {"GM",     Kind::kGraphicStore,  false, ""},
    {"GG",     Kind::kGraphicPlace,  false, ""},
    {"GK",     Kind::kGraphicDelete, false, ""},
    {"GI",     Kind::kGraphicList,   true,  ""},
    {"FS",     Kind::kFormStart,     false, ""},
    {"FE",     Kind::kFormEnd,       true,  ""},
    {"FR",     Kind::kFormRecall,    false, ""},
    {"FK",     Kind::kFormDelete,    false, ""},
    {"FI",     Kind::kFormList,      true,  ""},
    {"WA",     Kind::kPrint,         false, ""},
    {"W",      Kind::kPrint,         false, ""},
    {"N",      Kind::kClear,         true,  ""},
    {"q",      Kind::kWidth,         false, ""},
    {"Q",      Kind::kLength,        false, ""},
    {"R",      Kind::kOrigin,        false, ""},
    {"S",      Kind::kNoEffect,      false, "print speed"},
    {"H",      Kind::kNoEffect,      false, "darkness"},
    {"O",      Kind::kNoEffect,      false, "printer options"},
    {"U",      Kind::kNoEffect,      true,  "configuration printout"},
    {"T",      Kind::kText,          false, ""},
    {"B",      Kind::kBarcode,       false, ""},
    {"b",      Kind::kPdf417,        false, ""},
    {"X",      Kind::kBox,           false, ""},
    {"V",      Kind::kVariable,      false, ""},
    {"C",      Kind::kCounter,       false, ""},
    {"?",      Kind::kData,          true,  ""},
};
// clang-format on

bool IsBannerLine(std::string_view line) {
  std::string_view banner = commands::kBanner;
  while (!banner.empty()) {
    const std::size_t end = banner.find("\r\n");
    if (banner.substr(0, end) == line) return true;
    banner.remove_prefix(end + 2);
  }
  return false;
}

}  // namespace

Command Classify(std::string_view line) {
  if (IsBannerLine(line)) return {Kind::kBanner, line, {}, "identification banner"};
  for (const Word& w : kWords) {
    const std::string_view word = w.word;
    if (!line.starts_with(word)) continue;
    const std::string_view args = line.substr(word.size());
    if (w.bare && !args.empty()) continue;
    if (!w.bare && args.empty()) continue;
    return {w.kind, line.substr(0, word.size()), args, w.what};
  }
  return {};
}

}  // namespace zvx::preview
