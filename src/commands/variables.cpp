// Variables ("V") and counters ("C"): a line of numbers and a justification
// letter, carrying the caller's texts. Each text is formatted into a text area
// of its own first, so that a refused text sends nothing.
#include <cstdio>
#include <cstring>

#include "commands/checks.h"
#include "commands/frame.h"
#include "commands/steps.h"
#include "zvxlab_codes.h"

namespace zvx::commands {
namespace {

constexpr FrameCodes kVariableCodes{ZVX_E_DEFINE_VARIABLE_CLOSED, ZVX_E_DEFINE_VARIABLE_SEND};
constexpr FrameCodes kCounterCodes{ZVX_E_DEFINE_COUNTER_CLOSED, ZVX_E_DEFINE_COUNTER_SEND};

constexpr const char* kJustifications = "LCRN";

// Room for a text of 100 characters with CR LF and the NUL.
constexpr std::size_t kLineSize = kMaxQuotedText + 3;

// Writes `text` followed by CR LF into `out` (kLineSize bytes); false when the
// text is missing, too long or holds a line break of its own.
bool TextLine(const char* text, char* out) {
  if (!IsFieldText(text)) return false;
  std::snprintf(out, kLineSize, "%s\r\n", text);
  return true;
}

}  // namespace
}  // namespace zvx::commands

int zvx::commands::steps::ZVX_DefineVariable(Sink& sink, unsigned int number, unsigned int length,
                                             char justification, const char* prompt) {
  return RunFrame(sink, kVariableCodes, [&](CommandWriter& w) {
    if (!InRange(number, 0u, 99u) || !InRange(length, 1u, 99u) ||
        !OneOf(justification, kJustifications))
      return ZVX_E_DEFINE_VARIABLE_INVALID;
    char quoted[kQuotedTextSize];
    if (!QuoteText(prompt, quoted)) return ZVX_E_DEFINE_VARIABLE_BAD_PROMPT;
    return w.Printf("V%u,%u,%c\r\n%s", number, length, justification, quoted)
               ? 0
               : ZVX_E_DEFINE_VARIABLE_INVALID;
  });
}

int zvx::commands::steps::ZVX_DefineCounter(Sink& sink, int number, int length, char justification,
                                            const char* step, const char* prompt) {
  return RunFrame(sink, kCounterCodes, [&](CommandWriter& w) {
    char line[kLineSize];
    char quoted[kQuotedTextSize];
    if (!InRange(number, 0, 9) || !InRange(length, 1, 40) ||
        !OneOf(justification, kJustifications) || !TextLine(step, line) ||
        !QuoteText(prompt, quoted))
      return ZVX_E_DEFINE_COUNTER_INVALID;
    return w.Printf("C%d,%d,%c,%s,%s\r\n", number, length, justification, line, quoted)
               ? 0
               : ZVX_E_DEFINE_COUNTER_INVALID;
  });
}
