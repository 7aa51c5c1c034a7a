#include "preview/commands.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "commands/banner.h"

namespace zvx::preview {

namespace {

// What follows a command word on its line.
enum class Follows {
  kNothing,    // the word is the whole line
  kSomething,  // the command's arguments, whatever they are
  kNumber,     // arguments that begin with a number (a sign and a digit, or a digit)
  kEither,     // arguments or nothing
};

struct Word {
  std::string_view word;
  Kind kind;
  Follows follows;
  const char* what;
};

// The command words the preview understands. Longer words before the
// shorter words they begin with.
//
// To add one: a row here (the word; its Kind; what follows it on the line;
// for a command without effect on the picture, what it sets or asks). A line
// of a word of numbers that has no number after it is no such command.
// A command without effect needs only its row, with Kind::kNoEffect. Any
// other needs a Kind in commands.h and its case in Printer::Execute
// (printer.cpp; the build fails without it); one that draws also needs its
// field type in the Field variant and its reader (buffer_fields.h, .cpp)
// and its drawing (draw_fields.cpp; the build fails without it).
// clang-format off
constexpr Word kWords[] = {
    {"#BD#",   Kind::kJobMarker,       Follows::kEither,    ""},
    {"#CP#",   Kind::kJobMarker,       Follows::kEither,    ""},
    {"#ED#",   Kind::kJobMarker,       Follows::kNothing,   ""},
    {"#UM>CP", Kind::kNoEffect,        Follows::kSomething, "cutter"},
    {"^ee",    Kind::kNoEffect,        Follows::kNothing,   "status request"},
    {"^@",     Kind::kNoEffect,        Follows::kNothing,   "reset"},
    {"JB",     Kind::kNoEffect,        Follows::kNothing,   "back feed off"},
    {"JF",     Kind::kNoEffect,        Follows::kNumber,    "back feed on"},
    {"UN",     Kind::kNoEffect,        Follows::kNothing,   "error reports off"},
    {"US",     Kind::kNoEffect,        Follows::kNothing,   "error reports on"},
    {"ZN",     Kind::kNoEffect,        Follows::kNothing,   "flash on"},
    {"ZS",     Kind::kNoEffect,        Follows::kNothing,   "flash off"},
    {"ZT",     Kind::kDirection,       Follows::kNothing,   ""},
    {"ZB",     Kind::kDirection,       Follows::kNothing,   ""},
    {"EI",     Kind::kNoEffect,        Follows::kNothing,   "soft font list"},
    {"EK",     Kind::kNoEffect,        Follows::kSomething, "soft font delete"},
    {"LE",     Kind::kLineXor,         Follows::kNumber,    ""},
    {"LO",     Kind::kLineBlack,       Follows::kNumber,    ""},
    {"LW",     Kind::kLineWhite,       Follows::kNumber,    ""},
    {"LS",     Kind::kDiagonal,        Follows::kNumber,    ""},
    {"GW",     Kind::kBitmap,          Follows::kNumber,    ""},
    {"GM",     Kind::kGraphicStore,    Follows::kSomething, ""},
    {"GG",     Kind::kGraphicPlace,    Follows::kNumber,    ""},
    {"GK",     Kind::kGraphicDelete,   Follows::kSomething, ""},
    {"GI",     Kind::kGraphicList,     Follows::kNothing,   ""},
    {"FS",     Kind::kFormStart,       Follows::kSomething, ""},
    {"FE",     Kind::kFormEnd,         Follows::kNothing,   ""},
    {"FR",     Kind::kFormRecall,      Follows::kSomething, ""},
    {"FK",     Kind::kFormDelete,      Follows::kSomething, ""},
    {"FI",     Kind::kFormList,        Follows::kNothing,   ""},
    {"WA",     Kind::kPrint,           Follows::kNumber,    ""},
    {"W",      Kind::kPrint,           Follows::kNumber,    ""},
    {"N",      Kind::kClear,           Follows::kNothing,   ""},
    {"q",      Kind::kWidth,           Follows::kNumber,    ""},
    {"Q",      Kind::kLength,          Follows::kNumber,    ""},
    {"R",      Kind::kOrigin,          Follows::kNumber,    ""},
    {"S",      Kind::kNoEffect,        Follows::kNumber,    "print speed"},
    {"H",      Kind::kNoEffect,        Follows::kNumber,    "darkness"},
    {"O",      Kind::kNoEffect,        Follows::kSomething, "printer options"},
    {"U",      Kind::kNoEffect,        Follows::kNothing,   "configuration printout"},
    {"T",      Kind::kText,            Follows::kNumber,    ""},
    {"B",      Kind::kBarcode,         Follows::kNumber,    ""},
    {"b",      Kind::kPdf417,          Follows::kNumber,    ""},
    {"X",      Kind::kBox,             Follows::kNumber,    ""},
    {"V",      Kind::kVariable,        Follows::kNumber,    ""},
    {"C",      Kind::kCounter,         Follows::kNumber,    ""},
    {"?",      Kind::kData,            Follows::kNothing,   ""},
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Takes(Follows follows, std::string_view args) {
  switch (follows) {
    case Follows::kNothing:
      return args.empty();
    case Follows::kSomething:
      return !args.empty();
    case Follows::kNumber: {
      const std::size_t sign = !args.empty() && (args[0] == '+' || args[0] == '-') ? 1 : 0;
      return args.size() > sign && IsDigit(args[sign]);
    }
    case Follows::kEither:
      return true;
  }
  return false;
}

// "N copies" from the digits of a copy count; empty when they are not digits.
std::string Copies(std::string_view digits) {
  if (digits.empty()) return "no copy count";
  if (!std::all_of(digits.begin(), digits.end(), IsDigit)) return "";
  while (digits.size() > 1 && digits[0] == '0') digits.remove_prefix(1);
  return std::string(digits) + (digits == "1" ? " copy" : " copies");
}

}  // namespace

std::string StoredJobMarker(const Command& c) {
  if (c.word == "#ED#") return "end of the stored job";
  std::string_view count = c.args;
  if (c.word == "#BD#") {
    if (count.empty()) return "stored job";
    if (!count.starts_with("#CP#")) return "";
    count.remove_prefix(4);
  }
  const std::string copies = Copies(count);
  return copies.empty() ? "" : "stored job: " + copies;
}

Command Classify(std::string_view line) {
  if (IsBannerLine(line)) return {Kind::kBanner, line, {}, "identification banner"};
  for (const Word& w : kWords) {
    const std::string_view word = w.word;
    if (!line.starts_with(word[0]) || !line.starts_with(word)) continue;
    const std::string_view args = line.substr(word.size());
    if (!Takes(w.follows, args)) continue;
    return {w.kind, line.substr(0, word.size()), args, w.what};
  }
  return {};
}

}  // namespace zvx::preview
