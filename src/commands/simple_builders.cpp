// The simple builders: one short command each, a row of the table below.
// A row gives the export, its codes (closed, invalid, send), whether its
// arguments pass, and the command format with its values.
//
// To add a simple builder:
// - its row here;
// - its declaration in include/zvxlab.h, saying what it sends and returns;
// - its codes as rows of include/zvxlab_codes.h: closed and send, and
//   invalid when it checks its arguments;
// - its name in src/module/exports.txt, in its group (the export count in
//   README.md and docs/behaviour.md then goes up by one: export_counts
//   checks it);
// - its bytes (and refusals) in tests/common/simple_builders_test.cpp, its
//   closed and send codes in tests/common/builders_frame_test.cpp, a call in
//   fuzz/builders_fuzz.cpp and in tests/preview/every_builder_test.cpp (and,
//   for a command the preview does not know yet, its reading in
//   src/preview/commands.cpp).
// The bindings follow from the header.
#include <cstdarg>

#include "commands/banner.h"
#include "commands/checks.h"
#include "commands/frame.h"
#include "zvxlab.h"
#include "zvxlab_codes.h"

namespace zvx::commands {
namespace {

struct Codes {
  int closed;
  int invalid;
  int send;
  // Rejected arguments send an empty command instead, and the call returns
  // that send's result (the label height, which has no validation code).
  bool emptySend = false;
};

// No validation code: the row's arguments always pass.
constexpr int kNone = 0;
constexpr bool kEmptySend = true;

// Runs the frame for one row: refuses when `valid` is false, else formats
// `format` with the values into the command buffer and sends it.
__attribute__((format(printf, 3, 4))) int Simple(Codes codes, bool valid, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int result = RunFrame({codes.closed, codes.send}, [&](CommandWriter& w) {
    if (!valid) return codes.emptySend ? 0 : codes.invalid;
    return w.VPrintf(format, args) ? 0 : codes.send;
  });
  va_end(args);
  return result;
}

constexpr unsigned kU16 = 65535;

// An adjusted argument: `value` when within lo..hi, else `otherwise`.
unsigned InRangeOr(unsigned value, unsigned lo, unsigned hi, unsigned otherwise) {
  return InRange(value, lo, hi) ? value : otherwise;
}

}  // namespace
}  // namespace zvx::commands

using zvx::commands::InRange;
using zvx::commands::InRangeOr;
using zvx::commands::kBanner;
using zvx::commands::kEmptySend;
using zvx::commands::kNone;
using zvx::commands::kU16;
using zvx::commands::OneOf;
using zvx::commands::Simple;

#define ZVX_EXPORT extern "C" ZVX_API int ZVX_CALL

// clang-format off
// export, codes (closed, invalid, send), whether the arguments pass, format and values
ZVX_EXPORT ZVX_ClearBuffer(void)                                            { return Simple({ZVX_E_CLEAR_BUFFER_CLOSED,               kNone,                           ZVX_E_CLEAR_BUFFER_SEND},              true,                                                 "N\r\n"); }
ZVX_EXPORT ZVX_GetInfo(void)                                                { return Simple({ZVX_E_GET_INFO_CLOSED,                   kNone,                           ZVX_E_GET_INFO_SEND},                  true,                                                 "%s", kBanner); }
ZVX_EXPORT ZVX_SetDarkness(unsigned darkness)                               { return Simple({ZVX_E_SET_DARKNESS_CLOSED,               kNone,                           ZVX_E_SET_DARKNESS_SEND},              true,                                                 "H%u\r\n", InRangeOr(darkness, 0, 20, 10)); }
ZVX_EXPORT ZVX_SetPrintSpeed(unsigned speed)                                { return Simple({ZVX_E_SET_PRINT_SPEED_CLOSED,            ZVX_E_SET_PRINT_SPEED_INVALID,   ZVX_E_SET_PRINT_SPEED_SEND},           InRange(speed, 0u, 6u),                               "S%u\r\n", speed); }
ZVX_EXPORT ZVX_SetPrinterState(char state)                                  { return Simple({ZVX_E_SET_PRINTER_STATE_CLOSED,          ZVX_E_SET_PRINTER_STATE_INVALID, ZVX_E_SET_PRINTER_STATE_SEND},         OneOf(state, "PLDCN"),                                "O%c\r\n", state); }
ZVX_EXPORT ZVX_SetDirection(char direction)                                 { return Simple({ZVX_E_SET_DIRECTION_CLOSED,              ZVX_E_SET_DIRECTION_INVALID,     ZVX_E_SET_DIRECTION_SEND},             OneOf(direction, "BT"),                               "Z%c\r\n", direction); }
ZVX_EXPORT ZVX_SetLabelHeight(unsigned height, unsigned gap)                { return Simple({ZVX_E_SET_LABEL_HEIGHT_CLOSED,           kNone,                           ZVX_E_SET_LABEL_HEIGHT_SEND,      kEmptySend}, InRange(height, 1u, kU16) && InRange(gap, 16u, 240u), "Q%u,%u\r\n", height, gap); }
ZVX_EXPORT ZVX_SetLabelWidth(int width)                                     { return Simple({ZVX_E_SET_LABEL_WIDTH_CLOSED,            kNone,                           ZVX_E_SET_LABEL_WIDTH_SEND},           true,                                                 "q%d\r\n", width); }
ZVX_EXPORT ZVX_SetCoordinateOrigin(int x, int y)                            { return Simple({ZVX_E_SET_COORDINATE_ORIGIN_CLOSED,      kNone,                           ZVX_E_SET_COORDINATE_ORIGIN_SEND},     true,                                                 "R%d,%d\r\n", x, y); }
ZVX_EXPORT ZVX_DisableBackFeed(void)                                        { return Simple({ZVX_E_DISABLE_BACK_FEED_CLOSED,          kNone,                           ZVX_E_DISABLE_BACK_FEED_SEND},         true,                                                 "JB\r\n"); }
ZVX_EXPORT ZVX_EnableBackFeed(int feed)                                     { return Simple({ZVX_E_ENABLE_BACK_FEED_CLOSED,           kNone,                           ZVX_E_ENABLE_BACK_FEED_SEND},          true,                                                 "JF%d\r\n", feed); }
ZVX_EXPORT ZVX_DisableErrorReport(void)                                     { return Simple({ZVX_E_DISABLE_ERROR_REPORT_CLOSED,       kNone,                           ZVX_E_DISABLE_ERROR_REPORT_SEND},      true,                                                 "UN\r\n"); }
ZVX_EXPORT ZVX_EnableErrorReport(void)                                      { return Simple({ZVX_E_ENABLE_ERROR_REPORT_CLOSED,        kNone,                           ZVX_E_ENABLE_ERROR_REPORT_SEND},       true,                                                 "US\r\n"); }
ZVX_EXPORT ZVX_EnableFlASH(void)                                            { return Simple({ZVX_E_ENABLE_FLASH_CLOSED,               kNone,                           ZVX_E_ENABLE_FLASH_SEND},              true,                                                 "ZN\r\n"); }
ZVX_EXPORT ZVX_DisableFLASH(void)                                           { return Simple({ZVX_E_DISABLE_FLASH_CLOSED,              kNone,                           ZVX_E_DISABLE_FLASH_SEND},             true,                                                 "ZS\r\n"); }
ZVX_EXPORT ZVX_DrawLineXor(int x, int y, int width, int height)             { return Simple({ZVX_E_DRAW_LINE_XOR_CLOSED,              kNone,                           ZVX_E_DRAW_LINE_XOR_SEND},             true,                                                 "LE%d,%d,%d,%d\r\n", x, y, width, height); }
ZVX_EXPORT ZVX_DrawLineOr(int x, int y, int width, int height)              { return Simple({ZVX_E_DRAW_LINE_OR_CLOSED,               kNone,                           ZVX_E_DRAW_LINE_OR_SEND},              true,                                                 "LE%d,%d,%d,%d\r\n", x, y, width, height); }
ZVX_EXPORT ZVX_DrawWhiteLine(int x, int y, int width, int height)           { return Simple({ZVX_E_DRAW_WHITE_LINE_CLOSED,            kNone,                           ZVX_E_DRAW_WHITE_LINE_SEND},           true,                                                 "LW%d,%d,%d,%d\r\n", x, y, width, height); }
ZVX_EXPORT ZVX_DrawDiagonal(int x1, int y1, int thickness, int x2, int y2)  { return Simple({ZVX_E_DRAW_DIAGONAL_CLOSED,              kNone,                           ZVX_E_DRAW_DIAGONAL_SEND},             true,                                                 "LS%d,%d,%d,%d,%d\r\n", x1, y1, thickness, x2, y2); }
ZVX_EXPORT ZVX_DrawRectangle(int x1, int y1, int thickness, int x2, int y2) { return Simple({ZVX_E_DRAW_RECTANGLE_CLOSED,             kNone,                           ZVX_E_DRAW_RECTANGLE_SEND},            true,                                                 "X%d,%d,%d,%d,%d\r\n", x1, y1, thickness, x2, y2); }
ZVX_EXPORT ZVX_PrintLabel(unsigned sets, unsigned copies)                   { return Simple({ZVX_E_PRINT_LABEL_CLOSED,                ZVX_E_PRINT_LABEL_INVALID,       ZVX_E_PRINT_LABEL_SEND},               InRange(sets, 1u, kU16) && InRange(copies, 1u, kU16), "W%u,%u\r\n", sets, copies); }
ZVX_EXPORT ZVX_PrintLabelAuto(unsigned sets, unsigned copies)               { return Simple({ZVX_E_PRINT_LABEL_AUTO_CLOSED,           ZVX_E_PRINT_LABEL_AUTO_INVALID,  ZVX_E_PRINT_LABEL_AUTO_SEND},          InRange(sets, 1u, kU16),                              "WA%u,%u\r\n", sets, InRangeOr(copies, 1, kU16, 1)); }
ZVX_EXPORT ZVX_CutPage(unsigned count)                                      { return Simple({ZVX_E_CUT_PAGE_CLOSED_OR_PDF417_INVALID, kNone,                           ZVX_E_CUT_PAGE_SEND},                  true,                                                 "#UM>CP%3u\r\n", InRangeOr(count, 1, 999, 1)); }
ZVX_EXPORT ZVX_PrintConfigunation(void)                                     { return Simple({ZVX_E_PRINT_CONFIGUNATION_CLOSED,        kNone,                           ZVX_E_PRINT_CONFIGUNATION_SEND},       true,                                                 "U\r\n"); }
ZVX_EXPORT ZVX_Download(void)                                               { return Simple({ZVX_E_DOWNLOAD_CLOSED,                   kNone,                           ZVX_E_DOWNLOAD_SEND},                  true,                                                 "?\r\n"); }
ZVX_EXPORT ZVX_Reset(void)                                                  { return Simple({ZVX_E_RESET_CLOSED,                      kNone,                           ZVX_E_RESET_SEND},                     true,                                                 "^@\r\n"); }
ZVX_EXPORT ZVX_FeedBack(void)                                               { return Simple({ZVX_E_FEED_BACK_CLOSED,                  kNone,                           ZVX_E_FEED_BACK_SEND},                 true,                                                 "^ee\r\n"); }
ZVX_EXPORT ZVX_SoftFontList(void)                                           { return Simple({ZVX_E_SOFT_FONT_LIST_CLOSED,             kNone,                           ZVX_E_SOFT_FONT_LIST_SEND},            true,                                                 "EI\r\n"); }
ZVX_EXPORT ZVX_SoftFontDel(char font)                                       { return Simple({ZVX_E_SOFT_FONT_DEL_CLOSED,              ZVX_E_SOFT_FONT_DEL_INVALID,     ZVX_E_SOFT_FONT_DEL_SEND},             InRange(font, 'A', 'Z') || font == '*',               "EK\"%c\"\r\n", font); }
ZVX_EXPORT ZVX_FormList(void)                                               { return Simple({ZVX_E_FORM_LIST_CLOSED,                  kNone,                           ZVX_E_FORM_LIST_SEND},                 true,                                                 "FI\r\n"); }
ZVX_EXPORT ZVX_FormEnd(void)                                                { return Simple({ZVX_E_FORM_END_CLOSED,                   kNone,                           ZVX_E_FORM_END_SEND},                  true,                                                 "FE\r\n"); }
// clang-format on

#undef ZVX_EXPORT
