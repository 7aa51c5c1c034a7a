// Every command the builders emit, from one capture file: the preview takes
// each without a warning, prints the labels asked for and lists the settings
// that change nothing on the picture.
#include <gtest/gtest.h>

#include <string>

#include "support/capture.h"
#include "support/picture.h"
#include "support/stored_graphic.h"
#include "zvxlab.h"

namespace zvx::test {
namespace {

// Runs the library's builder functions once each or more into one captured stream, then renders
// that stream through the preview and checks the report and the dots. The fixture adds nothing to
// its base, which supplies the capture. The order of calls matters: the PCX file has to be on disk
// before the builders that read it run, and the stream is taken only after the last print.
class EveryBuilderTest : public CaptureTest {};

TEST_F(EveryBuilderTest, EachBuilderCommandIsTakenWithoutAWarning) {
  // A PCX file as the library writes it, for the downloads.
  ASSERT_EQ(ZVX_DrawTextTrueTypeW(20, 300, 30, 0, "DejaVu Sans", 0, 400, 0, 0, 0, "tt", "PCX"), 0);
  // Sent() hands over what was sent since its last call, so this first text stays out of the
  // stream rendered below.
  const auto graphic = ParseStoredGraphic(Sent());
  ASSERT_TRUE(graphic);
  WriteFileBytes("logo.pcx", graphic->file);

  // A braced list is evaluated left to right, so the commands reach the stream in this order. The
  // form is closed before it is listed and recalled, and the second ZVX_ClearBuffer comes between
  // that recall and ZVX_Download, which would otherwise wait for values of the form's variable and
  // counter.
  const int results[] = {
      ZVX_FormDel("form"),
      ZVX_FormDownload("form"),
      ZVX_ClearBuffer(),
      ZVX_DefineVariable(0, 6, 'R', "Name"),
      ZVX_DefineCounter(1, 4, 'L', "+2", "No"),
      ZVX_FormEnd(),
      ZVX_FormList(),
      ZVX_ExecForm("form"),
      ZVX_ClearBuffer(),
      ZVX_Download(),  // no variables: no value lines follow
      ZVX_GetInfo(),
      ZVX_SetDarkness(8),
      ZVX_SetPrintSpeed(3),
      ZVX_SetPrinterState('D'),
      ZVX_SetDirection('T'),
      ZVX_SetLabelHeight(600, 24),
      ZVX_SetLabelWidth(800),
      ZVX_SetCoordinateOrigin(0, 0),
      ZVX_DisableBackFeed(),
      ZVX_EnableBackFeed(5),
      ZVX_DisableErrorReport(),
      ZVX_EnableErrorReport(),
      ZVX_EnableFlASH(),
      ZVX_DisableFLASH(),
      ZVX_DrawLineXor(10, 10, 100, 4),
      ZVX_DrawLineOr(10, 20, 100, 4),
      ZVX_DrawWhiteLine(12, 10, 10, 2),
      ZVX_DrawDiagonal(10, 30, 2, 200, 80),
      ZVX_DrawRectangle(5, 5, 2, 790, 590),
      ZVX_DrawText(20, 100, 0, 2, 1, 1, 'N', "Text"),
      ZVX_DrawText(20, 130, 1, 'B', 1, 1, 'R', "Soft"),
      ZVX_DrawBarcode(100, 100, 0, "1", 2, 4, 50, 'B', "BAR-1"),
      ZVX_DrawBar2D_Pdf417(400, 100, 200, 200, 1, 0, 0, 6, 0, 0, 0, 0, "PDF"),
      ZVX_PcxGraphicsList(),
      ZVX_PcxGraphicsDel("logo"),
      ZVX_PcxGraphicsDownload("logo", "logo.pcx"),
      ZVX_DrawPcxGraphics(20, 400, "logo"),
      ZVX_PrintPCX(300, 400, "logo.pcx"),
      ZVX_DrawTextTrueTypeW(20, 500, 30, 0, "DejaVu Sans", 0, 400, 0, 0, 0, "tt", "True"),
      ZVX_PrintLabel(1, 1),
      ZVX_PrintLabelAuto(2, 3),
      ZVX_CutPage(1),
      ZVX_PrintConfigunation(),
      ZVX_SoftFontList(),
      ZVX_SoftFontDel('B'),
      ZVX_FeedBack(),
      ZVX_Reset(),
  };
  // A builder added to or dropped from the list must change this count too.
  static_assert(std::size(results) == 47);
  for (std::size_t i = 0; i < std::size(results); ++i) ASSERT_EQ(results[i], 0) << "call " << i;
  // Zero bits print black: the first row gives eight dots from x 700 at y 500, the second none.
  unsigned char bits[] = {0x00, 0xFF};
  ASSERT_EQ(ZVX_DrawBinGraphics(700, 500, 1, 2, bits), 0);
  ASSERT_EQ(ZVX_PrintLabel(1, 1), 0);

  const Rendered r = RenderBytes(Sent());
  EXPECT_TRUE(r.report.warnings.empty()) << preview::FormatText(r.report);
  // One label from ZVX_PrintLabel(1, 1), two sets of three copies from ZVX_PrintLabelAuto(2, 3),
  // and one for the bitmap: 1 + 2 + 1.
  ASSERT_EQ(r.labels.size(), 4u);
  EXPECT_EQ(r.report.labels[1].copies, 3);
  EXPECT_EQ(r.report.labels[2].copies, 3);
  // The TrueType text and both placed PCX graphics are on the label.
  EXPECT_GT(CountInk(r.labels[0], {20, 400, 200, 100}), 50);
  EXPECT_GT(CountInk(r.labels[0], {300, 400, 200, 100}), 50);
  // This box ends at y 560, above the rectangle's bottom line near y 590, so the frame cannot
  // supply the ink.
  EXPECT_GT(CountInk(r.labels[0], {20, 500, 200, 60}), 50);
  EXPECT_TRUE(r.labels[3].At(700, 500));
  std::string settings;
  for (const preview::Note& n : r.report.noEffect) settings += n.text + "\n";
  for (const char* word : {"ZVXLABJDLL,", "H8", "S3", "OD", "JB", "JF5", "UN", "US", "ZN", "ZS",
                           "#UM>CP  1", "U (", "EI", "EK\"B\"", "^ee", "^@"})
    EXPECT_NE(settings.find(word), std::string::npos) << word << " in\n" << settings;
  ASSERT_EQ(r.report.listings.size(), 2u);
  EXPECT_EQ(r.report.listings[0].text, "stored forms: \"form\"");
}

}  // namespace
}  // namespace zvx::test
