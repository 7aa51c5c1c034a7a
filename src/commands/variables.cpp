// Variables ("V") and counters ("C"): a line of numbers and a justification
// letter, carrying the caller's texts. Each text is formatted into a text area
// of its own first, so that a refused text sends nothing.
#include <cstdio>
#include <cstring>

#include "commands/checks.h"
#include "commands/frame.h"
#include "zvxlab.h"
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

extern "C" ZVX_API int ZVX_CALL ZVX_DefineVariable(unsigned int p1, unsigned int p2, char p3,
                                                   const char* p4) {
  using namespace zvx::commands;
  return RunFrame(kVariableCodes, [&](CommandWriter& w) {
    if (!InRange(p1, 0u, 99u) || !InRange(p2, 1u, 99u) || !OneOf(p3, kJustifications))
      return ZVX_E_DEFINE_VARIABLE_INVALID;
    char quoted[kQuotedTextSize];
    if (!QuoteText(p4, quoted)) return ZVX_E_DEFINE_VARIABLE_BAD_PROMPT;
    return w.Printf("V%u,%u,%c\r\n%s", p1, p2, p3, quoted) ? 0 : ZVX_E_DEFINE_VARIABLE_INVALID;
  });
}

extern "C" ZVX_API int ZVX_CALL ZVX_DefineCounter(int p1, int p2, char p3, const char* p4,
                                                  const char* p5) {
  using namespace zvx::commands;
  return RunFrame(kCounterCodes, [&](CommandWriter& w) {
    char line[kLineSize];
    char quoted[kQuotedTextSize];
    if (!InRange(p1, 0, 9) || !InRange(p2, 1, 40) || !OneOf(p3, kJustifications) ||
        !TextLine(p4, line) || !QuoteText(p5, quoted))
      return ZVX_E_DEFINE_COUNTER_INVALID;
    return w.Printf("C%d,%d,%c,%s,%s\r\n", p1, p2, p3, line, quoted) ? 0
                                                                     : ZVX_E_DEFINE_COUNTER_INVALID;
  });
}
