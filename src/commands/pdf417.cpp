// The PDF417 symbol ("b...P"). Unlike the other builders it makes no
// port-open test: with no port open the command is formatted into a scratch
// area of its own, and the send step then reports the error register's value
// (a label is always open).
#include <cstring>
#include <string_view>

#include "commands/checks.h"
#include "commands/frame.h"
#include "commands/printer_limits.h"
#include "commands/steps.h"
#include "transport/connection.h"
#include "zvxlab_codes.h"

namespace zvx::commands {
namespace {

// The fixed fields (twelve numbers of at most eleven characters, and 24
// letters, commas and the opening quote), the data, the closing quote with CR
// LF, and the NUL.
constexpr std::size_t kMaxCommand = 12 * 11 + 24 + kMaxPdf417Data + 3 + 1;
static_assert(kMaxCommand <= static_cast<std::size_t>(transport::kBufferSize));

// The data is present, holds at most kMaxPdf417Data characters and no CR or
// LF; given as `field`.
bool IsData(const char* data, std::string_view* field) {
  if (!data) return false;
  // Measured no further than one past the limit.
  *field = std::string_view(data, strnlen(data, kMaxPdf417Data + 1));
  return field->size() <= kMaxPdf417Data && !HasLineBreak(*field);
}

}  // namespace
}  // namespace zvx::commands

int zvx::commands::steps::ZVX_DrawBar2D_Pdf417(Sink& sink, int x, int y, int maxWidth,
                                               int maxHeight, int security, int compaction,
                                               int moduleWidth, int rowHeight, int rows,
                                               int columns, int truncated, int orientation,
                                               const char* data) {
  const bool open = sink.Open();
  char scratch[kMaxCommand];
  CommandWriter w = open ? sink.Begin() : CommandWriter(scratch, sizeof scratch);
  std::string_view field;
  if (!InRange(compaction, 0, 1) || !InRange(orientation, 0, 3) || !InRange(moduleWidth, 0, 8) ||
      !InRange(rowHeight, 4, 99) || !InRange(security, 0, 8) || !InRange(truncated, 0, 1) ||
      !IsData(data, &field))
    return sink.Record(ZVX_E_CUT_PAGE_CLOSED_OR_PDF417_INVALID);
  if (!w.Add('b', x, ',', y, ",P,", maxWidth, ',', maxHeight, ",s", security, ",c", compaction,
             ",x", moduleWidth, ",y", rowHeight, ",r", rows, ",l", columns, ",t", truncated, ",o",
             orientation, ",\"", field, "\"\r\n"))
    return sink.Record(ZVX_E_CUT_PAGE_CLOSED_OR_PDF417_INVALID);
  return open ? sink.Finish(ZVX_E_BARCODE_OR_PDF417_SEND)
              : sink.SendUnopened(ZVX_E_BARCODE_OR_PDF417_SEND);
}
