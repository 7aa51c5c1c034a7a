// The simple builders: one short command each, a row of the table below.
// A row gives the export, its codes (closed, invalid, send), whether its
// arguments pass, and the command format with its values.
#include <cstdarg>
#include <cstdio>

#include "commands/banner.h"
#include "commands/checks.h"
#include "commands/frame.h"
#include "zvxlab.h"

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

// Room for the longest simple command: the banner, or "LS" with five ints of
// eleven characters.
constexpr std::size_t kSimpleCommandSize = 160;

static_assert(sizeof kBanner <= kSimpleCommandSize);

// Runs the frame for one row: refuses when `valid` is false, else formats
// `format` with the values and sends it.
__attribute__((format(printf, 3, 4))) int Simple(Codes codes, bool valid, const char* format, ...) {
  char command[kSimpleCommandSize];
  command[0] = '\0';
  if (valid) {
    std::va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(command, sizeof command, format, args);
    va_end(args);
    if (n < 0 || static_cast<std::size_t>(n) >= sizeof command) valid = false;
  }
  return RunFrame({codes.closed, codes.send}, [&](CommandWriter& w) {
    if (!valid) return codes.emptySend ? 0 : codes.invalid;
    return w.Append(command) ? 0 : codes.send;
  });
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
// export                                                                             closed invalid     send    arguments pass                                   format, values
ZVX_EXPORT ZVX_ClearBuffer(void)                                     { return Simple({-3201, kNone,      -3047}, true,                                            "N\r\n"); }
ZVX_EXPORT ZVX_GetInfo(void)                                         { return Simple({-3227, kNone,      -3001}, true,                                            "%s", kBanner); }
ZVX_EXPORT ZVX_SetDarkness(unsigned p1)                              { return Simple({-3239, kNone,      -3012}, true,                                            "H%u\r\n", InRangeOr(p1, 0, 20, 10)); }
ZVX_EXPORT ZVX_SetPrintSpeed(unsigned p1)                            { return Simple({-3244, -3058,      -3057}, InRange(p1, 0u, 6u),                             "S%u\r\n", p1); }
ZVX_EXPORT ZVX_SetPrinterState(char p1)                              { return Simple({-3243, -3049,      -3048}, OneOf(p1, "PLDCN"),                              "O%c\r\n", p1); }
ZVX_EXPORT ZVX_SetDirection(char p1)                                 { return Simple({-3240, -3069,      -3068}, OneOf(p1, "BT"),                                 "Z%c\r\n", p1); }
ZVX_EXPORT ZVX_SetLabelHeight(unsigned p1, unsigned p2)              { return Simple({-3241, kNone,      -3054, kEmptySend}, InRange(p1, 1u, kU16) && InRange(p2, 16u, 240u), "Q%u,%u\r\n", p1, p2); }
ZVX_EXPORT ZVX_SetLabelWidth(int p1)                                 { return Simple({-3242, kNone,      -3055}, true,                                            "q%d\r\n", p1); }
ZVX_EXPORT ZVX_SetCoordinateOrigin(int p1, int p2)                   { return Simple({-3238, kNone,      -3056}, true,                                            "R%d,%d\r\n", p1, p2); }
ZVX_EXPORT ZVX_DisableBackFeed(void)                                 { return Simple({-3204, kNone,      -3041}, true,                                            "JB\r\n"); }
ZVX_EXPORT ZVX_EnableBackFeed(int p1)                                { return Simple({-3219, kNone,      -3042}, true,                                            "JF%d\r\n", p1); }
ZVX_EXPORT ZVX_DisableErrorReport(void)                              { return Simple({-3205, kNone,      -3060}, true,                                            "UN\r\n"); }
ZVX_EXPORT ZVX_EnableErrorReport(void)                               { return Simple({-3220, kNone,      -3061}, true,                                            "US\r\n"); }
ZVX_EXPORT ZVX_EnableFlASH(void)                                     { return Simple({-3221, kNone,      -3070}, true,                                            "ZN\r\n"); }
ZVX_EXPORT ZVX_DisableFLASH(void)                                    { return Simple({-3206, kNone,      -3071}, true,                                            "ZS\r\n"); }
ZVX_EXPORT ZVX_DrawLineXor(int p1, int p2, int p3, int p4)           { return Simple({-3212, kNone,      -3043}, true,                                            "LE%d,%d,%d,%d\r\n", p1, p2, p3, p4); }
ZVX_EXPORT ZVX_DrawLineOr(int p1, int p2, int p3, int p4)            { return Simple({-3211, kNone,      -3044}, true,                                            "LE%d,%d,%d,%d\r\n", p1, p2, p3, p4); }
ZVX_EXPORT ZVX_DrawWhiteLine(int p1, int p2, int p3, int p4)         { return Simple({-3217, kNone,      -3046}, true,                                            "LW%d,%d,%d,%d\r\n", p1, p2, p3, p4); }
ZVX_EXPORT ZVX_DrawDiagonal(int p1, int p2, int p3, int p4, int p5)  { return Simple({-3210, kNone,      -3045}, true,                                            "LS%d,%d,%d,%d,%d\r\n", p1, p2, p3, p4, p5); }
ZVX_EXPORT ZVX_DrawRectangle(int p1, int p2, int p3, int p4, int p5) { return Simple({-3214, kNone,      -3065}, true,                                            "X%d,%d,%d,%d,%d\r\n", p1, p2, p3, p4, p5); }
ZVX_EXPORT ZVX_PrintLabel(unsigned p1, unsigned p2)                  { return Simple({-3234, -3051,      -3050}, InRange(p1, 1u, kU16) && InRange(p2, 1u, kU16),  "W%u,%u\r\n", p1, p2); }
ZVX_EXPORT ZVX_PrintLabelAuto(unsigned p1, unsigned p2)              { return Simple({-3235, -3053,      -3052}, InRange(p1, 1u, kU16),                           "WA%u,%u\r\n", p1, InRangeOr(p2, 1, kU16, 1)); }
ZVX_EXPORT ZVX_CutPage(unsigned p1)                                  { return Simple({-3250, kNone,      -3101}, true,                                            "#UM>CP%3u\r\n", InRangeOr(p1, 1, 999, 1)); }
ZVX_EXPORT ZVX_PrintConfigunation(void)                              { return Simple({-3231, kNone,      -3059}, true,                                            "U\r\n"); }
ZVX_EXPORT ZVX_Download(void)                                        { return Simple({-3207, kNone,      -3072}, true,                                            "?\r\n"); }
ZVX_EXPORT ZVX_Reset(void)                                           { return Simple({-3237, kNone,      -3073}, true,                                            "^@\r\n"); }
ZVX_EXPORT ZVX_FeedBack(void)                                        { return Simple({-3200, kNone,      -3074}, true,                                            "^ee\r\n"); }
ZVX_EXPORT ZVX_SoftFontList(void)                                    { return Simple({-3246, kNone,      -3014}, true,                                            "EI\r\n"); }
ZVX_EXPORT ZVX_SoftFontDel(char p1)                                  { return Simple({-3245, -3015,      -3016}, InRange(p1, 'A', 'Z') || p1 == '*',              "EK\"%c\"\r\n", p1); }
ZVX_EXPORT ZVX_FormList(void)                                        { return Simple({-3226, kNone,      -3018}, true,                                            "FI\r\n"); }
ZVX_EXPORT ZVX_FormEnd(void)                                         { return Simple({-3225, kNone,      -3017}, true,                                            "FE\r\n"); }
// clang-format on

#undef ZVX_EXPORT
