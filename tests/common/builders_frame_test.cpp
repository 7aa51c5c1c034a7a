// Every builder of the setup, layout, control, text, barcode, form, variable
// and counter families against the frame: its port-closed code before any
// OpenPort, its send-failure code after a Cancel. And the PDF417 symbol,
// which has no port-closed code, with no port open.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/capture.h"
#include "support/same_bytes.h"
#include "transport/send.h"
#include "zvxlab.h"

namespace zvx {
namespace {

// Marks a row whose call has no port-closed code. Zero cannot be mistaken for a real entry, since
// the other codes in that column are negative. The row still takes part in the cancel test.
constexpr int kNoPortTest = 0;

// One row per export: a valid call, its port-closed code and its send code.
struct Builder {
  const char* name;
  // Run once by each test that walks the table, so a row must give the same result however often
  // it is called and whatever rows ran before it.
  std::function<int()> call;
  // Expected as the return value only; the last-error register must stay as it was.
  int closed;
  // Expected both as the return value and in the last-error register.
  int send;
};

// clang-format off
const Builder kBuilders[] = {
    {"GetInfo",             [] { return ZVX_GetInfo(); },                           -3227, -3001},
    {"SetDarkness",         [] { return ZVX_SetDarkness(5); },                      -3239, -3012},
    {"SetPrintSpeed",       [] { return ZVX_SetPrintSpeed(2); },                    -3244, -3057},
    {"SetPrinterState",     [] { return ZVX_SetPrinterState('P'); },                -3243, -3048},
    {"SetDirection",        [] { return ZVX_SetDirection('B'); },                   -3240, -3068},
    {"SetLabelHeight",      [] { return ZVX_SetLabelHeight(100, 16); },             -3241, -3054},
    {"SetLabelHeight empty",[] { return ZVX_SetLabelHeight(100, 10); },             -3241, -3054},
    {"SetLabelWidth",       [] { return ZVX_SetLabelWidth(800); },                  -3242, -3055},
    {"SetCoordinateOrigin", [] { return ZVX_SetCoordinateOrigin(1, 2); },           -3238, -3056},
    {"DisableBackFeed",     [] { return ZVX_DisableBackFeed(); },                   -3204, -3041},
    {"EnableBackFeed",      [] { return ZVX_EnableBackFeed(1); },                   -3219, -3042},
    {"DisableErrorReport",  [] { return ZVX_DisableErrorReport(); },                -3205, -3060},
    {"EnableErrorReport",   [] { return ZVX_EnableErrorReport(); },                 -3220, -3061},
    {"EnableFlASH",         [] { return ZVX_EnableFlASH(); },                       -3221, -3070},
    {"DisableFLASH",        [] { return ZVX_DisableFLASH(); },                      -3206, -3071},
    {"DrawLineXor",         [] { return ZVX_DrawLineXor(1, 2, 3, 4); },             -3212, -3043},
    {"DrawLineOr",          [] { return ZVX_DrawLineOr(1, 2, 3, 4); },              -3211, -3044},
    {"DrawWhiteLine",       [] { return ZVX_DrawWhiteLine(1, 2, 3, 4); },           -3217, -3046},
    {"DrawDiagonal",        [] { return ZVX_DrawDiagonal(1, 2, 3, 4, 5); },         -3210, -3045},
    {"DrawRectangle",       [] { return ZVX_DrawRectangle(1, 2, 3, 4, 5); },        -3214, -3065},
    {"PrintLabel",          [] { return ZVX_PrintLabel(1, 1); },                    -3234, -3050},
    {"PrintLabelAuto",      [] { return ZVX_PrintLabelAuto(1, 1); },                -3235, -3052},
    {"CutPage",             [] { return ZVX_CutPage(1); },                          -3250, -3101},
    {"PrintConfigunation",  [] { return ZVX_PrintConfigunation(); },                -3231, -3059},
    {"Download",            [] { return ZVX_Download(); },                          -3207, -3072},
    {"Reset",               [] { return ZVX_Reset(); },                             -3237, -3073},
    {"FeedBack",            [] { return ZVX_FeedBack(); },                          -3200, -3074},
    {"SoftFontList",        [] { return ZVX_SoftFontList(); },                      -3246, -3014},
    {"SoftFontDel",         [] { return ZVX_SoftFontDel('A'); },                    -3245, -3016},
    {"FormList",            [] { return ZVX_FormList(); },                          -3226, -3018},
    {"FormEnd",             [] { return ZVX_FormEnd(); },                           -3225, -3017},
    {"DrawText",            [] { return ZVX_DrawText(0, 0, 0, 1, 1, 1, 'N', "t"); }, -3215, -3002},
    {"DrawBarcode",         [] { return ZVX_DrawBarcode(0, 0, 0, "128", 2, 2, 50, 'B', "1"); }, -3208, -3008},
    {"DrawBar2D_Pdf417",    [] { return ZVX_DrawBar2D_Pdf417(0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, "p"); }, kNoPortTest, -3008},
    {"FormDownload",        [] { return ZVX_FormDownload("F"); },                   -3224, -3027},
    {"FormDel",             [] { return ZVX_FormDel("F"); },                        -3223, -3021},
    {"ExecForm",            [] { return ZVX_ExecForm("F"); },                       -3222, -3024},
    {"DefineVariable",      [] { return ZVX_DefineVariable(0, 1, 'L', "v"); },      -3203, -3062},
    {"DefineCounter",       [] { return ZVX_DefineCounter(0, 1, 'L', "1", "c"); },  -3202, -3010},
};
// clang-format on

constexpr int kUntouched = -77;

// The connection record is process-wide, so these tests hold only if no earlier test left a port
// open.
class BuildersClosedTest : public test::TempDirTest {};

TEST_F(BuildersClosedTest, BeforeOpenPortEachReturnsItsClosedCodeAndRecordsNothing) {
  for (const Builder& b : kBuilders) {
    // With no port open, this row's result depends on the register, which the next line sets to a
    // nonzero value; it has a test of its own below.
    if (b.closed == kNoPortTest) continue;
    // Set again for each row, so that a builder that records something fails under its own name
    // and does not disturb the rows after it.
    transport::Record(kUntouched);
    EXPECT_EQ(b.call(), b.closed) << b.name;
    EXPECT_EQ(GetErrState(), kUntouched) << b.name;
  }
  EXPECT_FALSE(std::filesystem::exists(Dir() / "PBuffi.txt"));
}

// With no port open the PDF417 symbol is checked as usual, and its send step
// reports the register: 0 (as before the first OpenPort) passes with nothing
// sent, a negative value (as ClosePort leaves) fails the send.
TEST_F(BuildersClosedTest, Pdf417WithNoPortFollowsTheRegister) {
  // Only the eighth argument and the data vary: 4 passes the symbol's check, 3 is refused.
  auto pdf = [](int y, const char* data) {
    return ZVX_DrawBar2D_Pdf417(0, 0, 0, 0, 0, 0, 0, y, 0, 0, 0, 0, data);
  };
  // The longest data accepted; one byte more is refused below.
  const std::string d2710(2710, 'p');
  // SendBuffer returns the register when no port is open, so 0 left here reads as a successful
  // send.
  transport::Record(0);
  EXPECT_EQ(pdf(4, "p"), 0);
  EXPECT_EQ(pdf(4, d2710.c_str()), 0);
  EXPECT_EQ(GetErrState(), 0);
  EXPECT_EQ(pdf(3, "p"), -3250);
  EXPECT_EQ(GetErrState(), -3250);
  // The register now holds -3250, so a send would fail with -3008. Getting -3250 shows that the
  // length is refused before the send is tried.
  EXPECT_EQ(pdf(4, std::string(2711, 'p').c_str()), -3250);
  EXPECT_EQ(pdf(4, nullptr), -3250);

  ASSERT_EQ(OpenPort(0), 0);
  ClosePort();
  EXPECT_EQ(GetErrState(), -1);
  // SendBuffer hands back the -1 left by ClosePort; the builder turns it into its own send code
  // and records that.
  EXPECT_EQ(pdf(4, "p"), -3008);
  EXPECT_EQ(GetErrState(), -3008);
  // The register now holds -3008, which is again nonzero, so the failure repeats until something
  // records 0.
  EXPECT_EQ(pdf(4, "p"), -3008);
  EXPECT_SAME_BYTES(test::ReadFileBytes(Dir() / "PBuffi.txt"), "");
}

// Needs an open port, or the calls would return their port-closed codes instead.
class BuildersCancelTest : public test::CaptureTest {};

TEST_F(BuildersCancelTest, AfterCancelEachReturnsItsSendCode) {
  // Once is enough for all rows, as sending never clears the flag. WriteLoop stops at offset 0 and
  // returns minus 0, which looks like success; SendBuffer therefore turns a 0 with the flag set
  // into ZVX_E_CANCELLED, and each builder reports its own send code for it.
  transport::RequestAbort();
  // No row is skipped here, as the PDF417 symbol has a send code too.
  for (const Builder& b : kBuilders) {
    transport::Record(kUntouched);
    EXPECT_EQ(b.call(), b.send) << b.name;
    EXPECT_EQ(GetErrState(), b.send) << b.name;
  }
  // The flag is tested before the first write, so not even part of a command reaches the capture
  // file.
  EXPECT_SAME_BYTES(Sent(), "");
}

}  // namespace
}  // namespace zvx
