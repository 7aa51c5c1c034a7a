// The simple builders: one short command each, a row of the table below.
// A row gives the export, its codes (closed, invalid, send), whether its
// arguments pass, and the command format with its values.
//
// To add a simple builder:
// - its row here, and in commands/builder_list.h;
// - its declaration in include/zvxlab.h, saying what it sends and returns,
//   and its label call's in include/zvx.h;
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
#include "commands/steps.h"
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
// `format` with the values into the sink's command area and sends it.
__attribute__((format(printf, 4, 5))) int Simple(Sink& sink, Codes codes, bool valid,
                                                 const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int result = RunFrame(sink, {codes.closed, codes.send}, [&](CommandWriter& w) {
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

namespace zvx::commands::steps {

// clang-format off
// step (named as its export), codes (closed, invalid, send), whether the arguments pass, format and values
int ZVX_ClearBuffer(Sink& sink)                                                  { return Simple(sink, {ZVX_E_CLEAR_BUFFER_CLOSED,               kNone,                           ZVX_E_CLEAR_BUFFER_SEND},              true,                                                 "N\r\n"); }
int ZVX_GetInfo(Sink& sink)                                                      { return Simple(sink, {ZVX_E_GET_INFO_CLOSED,                   kNone,                           ZVX_E_GET_INFO_SEND},                  true,                                                 "%s", kBanner); }
int ZVX_SetDarkness(Sink& sink, unsigned darkness)                               { return Simple(sink, {ZVX_E_SET_DARKNESS_CLOSED,               kNone,                           ZVX_E_SET_DARKNESS_SEND},              true,                                                 "H%u\r\n", InRangeOr(darkness, 0, 20, 10)); }
int ZVX_SetPrintSpeed(Sink& sink, unsigned speed)                                { return Simple(sink, {ZVX_E_SET_PRINT_SPEED_CLOSED,            ZVX_E_SET_PRINT_SPEED_INVALID,   ZVX_E_SET_PRINT_SPEED_SEND},           InRange(speed, 0u, 6u),                               "S%u\r\n", speed); }
int ZVX_SetPrinterState(Sink& sink, char state)                                  { return Simple(sink, {ZVX_E_SET_PRINTER_STATE_CLOSED,          ZVX_E_SET_PRINTER_STATE_INVALID, ZVX_E_SET_PRINTER_STATE_SEND},         OneOf(state, "PLDCN"),                                "O%c\r\n", state); }
int ZVX_SetDirection(Sink& sink, char direction)                                 { return Simple(sink, {ZVX_E_SET_DIRECTION_CLOSED,              ZVX_E_SET_DIRECTION_INVALID,     ZVX_E_SET_DIRECTION_SEND},             OneOf(direction, "BT"),                               "Z%c\r\n", direction); }
int ZVX_SetLabelHeight(Sink& sink, unsigned height, unsigned gap)                { return Simple(sink, {ZVX_E_SET_LABEL_HEIGHT_CLOSED,           kNone,                           ZVX_E_SET_LABEL_HEIGHT_SEND,      kEmptySend}, InRange(height, 1u, kU16) && InRange(gap, 16u, 240u), "Q%u,%u\r\n", height, gap); }
int ZVX_SetLabelWidth(Sink& sink, int width)                                     { return Simple(sink, {ZVX_E_SET_LABEL_WIDTH_CLOSED,            kNone,                           ZVX_E_SET_LABEL_WIDTH_SEND},           true,                                                 "q%d\r\n", width); }
int ZVX_SetCoordinateOrigin(Sink& sink, int x, int y)                            { return Simple(sink, {ZVX_E_SET_COORDINATE_ORIGIN_CLOSED,      kNone,                           ZVX_E_SET_COORDINATE_ORIGIN_SEND},     true,                                                 "R%d,%d\r\n", x, y); }
int ZVX_DisableBackFeed(Sink& sink)                                              { return Simple(sink, {ZVX_E_DISABLE_BACK_FEED_CLOSED,          kNone,                           ZVX_E_DISABLE_BACK_FEED_SEND},         true,                                                 "JB\r\n"); }
int ZVX_EnableBackFeed(Sink& sink, int feed)                                     { return Simple(sink, {ZVX_E_ENABLE_BACK_FEED_CLOSED,           kNone,                           ZVX_E_ENABLE_BACK_FEED_SEND},          true,                                                 "JF%d\r\n", feed); }
int ZVX_DisableErrorReport(Sink& sink)                                           { return Simple(sink, {ZVX_E_DISABLE_ERROR_REPORT_CLOSED,       kNone,                           ZVX_E_DISABLE_ERROR_REPORT_SEND},      true,                                                 "UN\r\n"); }
int ZVX_EnableErrorReport(Sink& sink)                                            { return Simple(sink, {ZVX_E_ENABLE_ERROR_REPORT_CLOSED,        kNone,                           ZVX_E_ENABLE_ERROR_REPORT_SEND},       true,                                                 "US\r\n"); }
int ZVX_EnableFlASH(Sink& sink)                                                  { return Simple(sink, {ZVX_E_ENABLE_FLASH_CLOSED,               kNone,                           ZVX_E_ENABLE_FLASH_SEND},              true,                                                 "ZN\r\n"); }
int ZVX_DisableFLASH(Sink& sink)                                                 { return Simple(sink, {ZVX_E_DISABLE_FLASH_CLOSED,              kNone,                           ZVX_E_DISABLE_FLASH_SEND},             true,                                                 "ZS\r\n"); }
int ZVX_DrawLineXor(Sink& sink, int x, int y, int width, int height)             { return Simple(sink, {ZVX_E_DRAW_LINE_XOR_CLOSED,              kNone,                           ZVX_E_DRAW_LINE_XOR_SEND},             true,                                                 "LE%d,%d,%d,%d\r\n", x, y, width, height); }
int ZVX_DrawLineOr(Sink& sink, int x, int y, int width, int height)              { return Simple(sink, {ZVX_E_DRAW_LINE_OR_CLOSED,               kNone,                           ZVX_E_DRAW_LINE_OR_SEND},              true,                                                 "LE%d,%d,%d,%d\r\n", x, y, width, height); }
int ZVX_DrawWhiteLine(Sink& sink, int x, int y, int width, int height)           { return Simple(sink, {ZVX_E_DRAW_WHITE_LINE_CLOSED,            kNone,                           ZVX_E_DRAW_WHITE_LINE_SEND},           true,                                                 "LW%d,%d,%d,%d\r\n", x, y, width, height); }
int ZVX_DrawDiagonal(Sink& sink, int x1, int y1, int thickness, int x2, int y2)  { return Simple(sink, {ZVX_E_DRAW_DIAGONAL_CLOSED,              kNone,                           ZVX_E_DRAW_DIAGONAL_SEND},             true,                                                 "LS%d,%d,%d,%d,%d\r\n", x1, y1, thickness, x2, y2); }
int ZVX_DrawRectangle(Sink& sink, int x1, int y1, int thickness, int x2, int y2) { return Simple(sink, {ZVX_E_DRAW_RECTANGLE_CLOSED,             kNone,                           ZVX_E_DRAW_RECTANGLE_SEND},            true,                                                 "X%d,%d,%d,%d,%d\r\n", x1, y1, thickness, x2, y2); }
int ZVX_PrintLabel(Sink& sink, unsigned sets, unsigned copies)                   { return Simple(sink, {ZVX_E_PRINT_LABEL_CLOSED,                ZVX_E_PRINT_LABEL_INVALID,       ZVX_E_PRINT_LABEL_SEND},               InRange(sets, 1u, kU16) && InRange(copies, 1u, kU16), "W%u,%u\r\n", sets, copies); }
int ZVX_PrintLabelAuto(Sink& sink, unsigned sets, unsigned copies)               { return Simple(sink, {ZVX_E_PRINT_LABEL_AUTO_CLOSED,           ZVX_E_PRINT_LABEL_AUTO_INVALID,  ZVX_E_PRINT_LABEL_AUTO_SEND},          InRange(sets, 1u, kU16),                              "WA%u,%u\r\n", sets, InRangeOr(copies, 1, kU16, 1)); }
int ZVX_CutPage(Sink& sink, unsigned count)                                      { return Simple(sink, {ZVX_E_CUT_PAGE_CLOSED_OR_PDF417_INVALID, kNone,                           ZVX_E_CUT_PAGE_SEND},                  true,                                                 "#UM>CP%3u\r\n", InRangeOr(count, 1, 999, 1)); }
int ZVX_PrintConfigunation(Sink& sink)                                           { return Simple(sink, {ZVX_E_PRINT_CONFIGUNATION_CLOSED,        kNone,                           ZVX_E_PRINT_CONFIGUNATION_SEND},       true,                                                 "U\r\n"); }
int ZVX_Download(Sink& sink)                                                     { return Simple(sink, {ZVX_E_DOWNLOAD_CLOSED,                   kNone,                           ZVX_E_DOWNLOAD_SEND},                  true,                                                 "?\r\n"); }
int ZVX_Reset(Sink& sink)                                                        { return Simple(sink, {ZVX_E_RESET_CLOSED,                      kNone,                           ZVX_E_RESET_SEND},                     true,                                                 "^@\r\n"); }
int ZVX_FeedBack(Sink& sink)                                                     { return Simple(sink, {ZVX_E_FEED_BACK_CLOSED,                  kNone,                           ZVX_E_FEED_BACK_SEND},                 true,                                                 "^ee\r\n"); }
int ZVX_SoftFontList(Sink& sink)                                                 { return Simple(sink, {ZVX_E_SOFT_FONT_LIST_CLOSED,             kNone,                           ZVX_E_SOFT_FONT_LIST_SEND},            true,                                                 "EI\r\n"); }
int ZVX_SoftFontDel(Sink& sink, char font)                                       { return Simple(sink, {ZVX_E_SOFT_FONT_DEL_CLOSED,              ZVX_E_SOFT_FONT_DEL_INVALID,     ZVX_E_SOFT_FONT_DEL_SEND},             InRange(font, 'A', 'Z') || font == '*',               "EK\"%c\"\r\n", font); }
int ZVX_FormList(Sink& sink)                                                     { return Simple(sink, {ZVX_E_FORM_LIST_CLOSED,                  kNone,                           ZVX_E_FORM_LIST_SEND},                 true,                                                 "FI\r\n"); }
int ZVX_FormEnd(Sink& sink)                                                      { return Simple(sink, {ZVX_E_FORM_END_CLOSED,                   kNone,                           ZVX_E_FORM_END_SEND},                  true,                                                 "FE\r\n"); }
// clang-format on

}  // namespace zvx::commands::steps
