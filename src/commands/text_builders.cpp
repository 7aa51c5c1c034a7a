// The text field ("T") and the barcode field ("B"): fixed fields, then the
// caller's text quoted, whose CR LF ends the command.
#include "commands/checks.h"
#include "commands/frame.h"
#include "commands/printer_limits.h"
#include "commands/steps.h"
#include "zvxlab_codes.h"

namespace zvx::commands {
namespace {

constexpr FrameCodes kTextCodes{ZVX_E_DRAW_TEXT_CLOSED, ZVX_E_DRAW_TEXT_SEND};
constexpr FrameCodes kBarcodeCodes{ZVX_E_DRAW_BARCODE_CLOSED, ZVX_E_BARCODE_OR_PDF417_SEND};

constexpr int kFirstLetter = 'A';  // font values below it are resident-font numbers

bool IsRotation(int rotation) { return InRange(rotation, 0, 3); }

// The resident fonts 1..5 as numbers (not digit characters), the letters A..Z
// and the letter a.
bool IsFont(char font) {
  return InRange(font, '\1', '\5') || InRange(font, 'A', 'Z') || font == 'a';
}

}  // namespace
}  // namespace zvx::commands

int zvx::commands::steps::ZVX_DrawText(Sink& sink, int x, int y, int rotation, char font,
                                       int hMultiplier, int vMultiplier, char style,
                                       const char* text) {
  return RunFrame(sink, kTextCodes, [&](CommandWriter& w) {
    std::string_view field;
    if (!IsRotation(rotation) || !IsFont(font) || !InRange(hMultiplier, 1, kMaxMultiplier) ||
        !InRange(vMultiplier, 1, kMaxMultiplier) || !OneOf(style, "NR") || !FieldText(text, &field))
      return ZVX_E_DRAW_TEXT_INVALID;
    // The fixed fields with the font as a number or as the letter, then the quoted text.
    const bool fixed = font < kFirstLetter
                           ? w.Add('T', x, ',', y, ',', rotation, ',', static_cast<int>(font), ',')
                           : w.Add('T', x, ',', y, ',', rotation, ',', font, ',');
    return fixed && w.Add(hMultiplier, ',', vMultiplier, ',', style, ",\"", field, "\"\r\n")
               ? 0
               : ZVX_E_DRAW_TEXT_INVALID;
  });
}

int zvx::commands::steps::ZVX_DrawBarcode(Sink& sink, int x, int y, int rotation,
                                          const char* barcodeType, int narrow, int wide, int height,
                                          char readable, const char* data) {
  return RunFrame(sink, kBarcodeCodes, [&](CommandWriter& w) {
    char quoted[kQuotedTextSize];
    if (!IsRotation(rotation) || !OneOf(readable, "NB") || !QuoteText(data, quoted) ||
        !barcodeType || HasLineBreak(barcodeType))
      return ZVX_E_DRAW_BARCODE_INVALID;
    // A barcode type too long for the command buffer is refused whole.
    return w.Printf("B%d,%d,%d,%s,%d,%d,%d,%c,%s", x, y, rotation, barcodeType, narrow, wide,
                    height, readable, quoted)
               ? 0
               : ZVX_E_DRAW_BARCODE_INVALID;
  });
}
