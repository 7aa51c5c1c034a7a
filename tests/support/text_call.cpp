/*
 * Makes the drawing call from a struct of arguments, and takes apart what was sent: only commands
 * that parse have their file decoded.
 */
#include "support/text_call.h"

#include "zvxlab.h"

namespace zvx::test {

int DrawText(const TextArgs& a) {
  return ZVX_DrawTextTrueTypeW(a.x, a.y, a.height, a.width, a.face, a.direction, a.weight, a.italic,
                               a.underline, a.strikeOut, a.name, a.text);
}

TextOutcome Outcome(int result, int registerValue, std::string sent) {
  TextOutcome o;
  o.result = result;
  o.registerValue = registerValue;
  o.sent = std::move(sent);
  // Reads `o.sent`, because `sent` was moved from above.
  o.graphic = ParseStoredGraphic(o.sent, &o.error);
  if (o.graphic) o.image = DecodePcx(o.graphic->file, nullptr, &o.error);
  return o;
}

}  // namespace zvx::test
