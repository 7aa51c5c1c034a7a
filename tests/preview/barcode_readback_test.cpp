// Barcodes and PDF417 symbols built by the library, rendered, stored as PNG
// and read back with zxing-cpp: each must give back the data sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/capture.h"
#include "support/picture.h"
#include "zvxlab.h"

namespace zvx::test {
namespace {

struct Readback {
  const char* type;
  int rotation;
  const char* data;
  const char* format;  // as zxing-cpp names it
  const char* text;    // what it reads: the data with its check digit, and the add-on
};

// clang-format off
const Readback kLinear[] = {
    {"1",   0, "SHIP-0042",    "Code128", "SHIP-0042"},
    {"1",   1, "SHIP-0042",    "Code128", "SHIP-0042"},
    {"1",   2, "SHIP-0042",    "Code128", "SHIP-0042"},
    {"1",   3, "SHIP-0042",    "Code128", "SHIP-0042"},
    {"1A",  0, "ABC123",       "Code128", "ABC123"},
    {"1C",  0, "12345678",     "Code128", "12345678"},
    {"3",   0, "CODE 39",      "Code39",  "CODE 39"},
    {"3C",  0, "AB12",         "Code39",  "AB12O"},
    {"9",   0, "CODE93",       "Code93",  "CODE93"},
    {"E30", 0, "590123412345", "EAN-13",  "5901234123457"},
    {"E80", 0, "9638507",      "EAN-8",   "96385074"},
    {"UA0", 0, "03600029145",  "UPC-A",   "036000291452"},
    {"UE0", 0, "123456",       "UPC-E",   "01234565"},
    {"2",   0, "12345678",     "ITF",     "12345678"},
    {"K",   0, "A40156B",      "Codabar", "40156"},
    {"E32", 0, "59012341234512", "EAN-13", "5901234123457 12"},
    {"UA5", 0, "0360002914512345", "UPC-A", "036000291452 12345"},
    {"UE2", 0, "12345612", "UPC-E", "01234565 12"},
    {"0",   0, "00012345600000001", "Code128", "00000123456000000012"},  // (00) and check digit
};
// clang-format on

class BarcodeReadbackTest : public CaptureTest {
 protected:
  void StartLabel(int width, int length) {
    ASSERT_EQ(ZVX_ClearBuffer(), 0);
    ASSERT_EQ(ZVX_SetLabelWidth(width), 0);
    ASSERT_EQ(ZVX_SetLabelHeight(length, 24), 0);
  }
  // The labels of everything sent so far, each read back from a PNG file.
  std::vector<std::vector<Decoded>> ReadLabels(Rendered* rendered = nullptr) {
    Rendered r = RenderBytes(Sent());
    std::vector<std::vector<Decoded>> out;
    for (std::size_t i = 0; i < r.labels.size(); ++i)
      out.push_back(ReadBarcodes(PngRoundTrip(r.labels[i], "label.png")));
    if (rendered) *rendered = std::move(r);
    return out;
  }
};

TEST_F(BarcodeReadbackTest, EachLinearCodeReadsBackAsTheDataSent) {
  for (const Readback& c : kLinear) {
    StartLabel(832, 800);
    // Far enough from every edge in all four rotations.
    ASSERT_EQ(ZVX_DrawBarcode(400, 400, c.rotation, c.type, 2, 5, 80, 'B', c.data), 0);
    ASSERT_EQ(ZVX_PrintLabel(1, 1), 0);
  }
  Rendered r;
  const auto labels = ReadLabels(&r);
  ASSERT_EQ(labels.size(), std::size(kLinear));
  EXPECT_TRUE(r.report.warnings.empty());
  for (std::size_t i = 0; i < labels.size(); ++i) {
    SCOPED_TRACE(std::string(kLinear[i].type) + " rotation " + std::to_string(kLinear[i].rotation));
    ASSERT_EQ(labels[i].size(), 1u);
    EXPECT_EQ(labels[i][0].format, kLinear[i].format);
    EXPECT_EQ(labels[i][0].text, kLinear[i].text);
  }
}

// GS1-128 data without application identifiers marked is encoded as the
// printer takes it: FNC1 first, then the data unchanged; so it gives the
// same bars as the identifiers marked in parentheses or brackets.
TEST(BarcodeGs1, RawDataIsEncodedAfterAnFnc1AsItIs) {
  const auto bars = [](const std::string& data) {
    Rendered r =
        RenderBytes("N\r\nq600\r\nQ120,24\r\nB20,20,0,1E,2,4,80,N,\"" + data + "\"\r\nW1\r\n");
    EXPECT_TRUE(r.report.warnings.empty()) << preview::FormatText(r.report);
    return r.labels.at(0);
  };
  const preview::Image raw = bars("0112345678901231");
  EXPECT_EQ(raw.ink, bars("(01)12345678901231").ink);
  EXPECT_EQ(raw.ink, bars("[01]12345678901231").ink);
  EXPECT_EQ(bars("011234567890123110AB12").ink, bars("(01)12345678901231(10)AB12").ink);
  const std::vector<Decoded> read = ReadBarcodes(raw);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].text, "0112345678901231");
  // Data that cannot begin with an identifier is no GS1-128 symbol.
  EXPECT_TRUE(HasNote(RenderBytes("B20,20,0,1E,2,4,80,N,\"AB12\"\r\nW1\r\n").report.warnings, 1,
                      "marked box"));
}

// The bars and spaces of one row of `image`, from its first ink to its last,
// in dots.
std::vector<int> Elements(const preview::Image& image, int y) {
  std::vector<int> runs;
  int x = 0;
  while (x < image.width && !image.At(x, y)) ++x;
  while (x < image.width) {
    const bool ink = image.At(x, y);
    int n = 0;
    for (; x < image.width && image.At(x, y) == ink; ++x) ++n;
    if (!ink && x == image.width) break;  // the space after the last bar
    runs.push_back(n);
  }
  return runs;
}

// Every bar and space of a code of two widths is the narrow or the wide
// width asked for, the readable line is centred under the bars, and the
// symbol reads back where zxing-cpp knows it.
TEST(BarcodeTwoWidths, EachBarAndSpaceHasTheDotsAskedFor) {
  struct Code {
    const char* type;
    const char* data;
    const char* format;  // nullptr: zxing-cpp does not read it
    const char* text;
  };
  const Code codes[] = {
      {"3", "CODE 39", "Code39", "CODE 39"}, {"3C", "AB12", "Code39", "AB12O"},
      {"K", "A40156B", "Codabar", "40156"},  {"2", "12345678", "ITF", "12345678"},
      {"2C", "1234567", "ITF", "12345670"},  {"L", "12AB", nullptr, nullptr},
      {"M", "1234567", nullptr, nullptr},
  };
  const std::pair<int, int> widths[] = {{2, 5}, {3, 9}, {2, 6}, {1, 3}, {4, 10}};
  for (const Code& c : codes) {
    for (const auto& [narrow, wide] : widths) {
      SCOPED_TRACE(std::string(c.type) + " " + std::to_string(narrow) + ":" + std::to_string(wide));
      const Rendered r = RenderBytes("N\r\nq1400\r\nQ200,24\r\nB40,20,0," + std::string(c.type) +
                                     "," + std::to_string(narrow) + "," + std::to_string(wide) +
                                     ",80,B,\"" + c.data + "\"\r\nW1\r\n");
      ASSERT_EQ(r.labels.size(), 1u);
      EXPECT_TRUE(r.report.warnings.empty() && r.report.approximations.empty())
          << preview::FormatText(r.report);
      const preview::Image& label = r.labels[0];
      const std::vector<int> elements = Elements(label, 60);
      ASSERT_FALSE(elements.empty());
      int barsWidth = 0;
      int wides = 0;
      for (const int e : elements) {
        ASSERT_TRUE(e == narrow || e == wide) << e << " dots";
        wides += e == wide;
        barsWidth += e;
      }
      EXPECT_GT(wides, 0);
      if (std::string(c.type) == "3" && narrow == 3) {
        EXPECT_EQ(barsWidth, 429);
      }
      // The readable line, below the bars and their gap, centred under them
      // (its ink within 2 dots, the glyphs' own bearings).
      int left = label.width;
      int right = 0;
      for (int y = 102; y < label.height; ++y)
        for (int x = 0; x < label.width; ++x)
          if (label.At(x, y)) {
            left = std::min(left, x);
            right = std::max(right, x + 1);
          }
      EXPECT_LE(std::abs(left + right - (2 * 40 + barsWidth)), 4) << left << ".." << right;
      if (!c.format) continue;
      const std::vector<Decoded> read = ReadBarcodes(label);
      ASSERT_EQ(read.size(), 1u);
      EXPECT_EQ(read[0].format, c.format);
      EXPECT_EQ(read[0].text, c.text);
    }
  }
}

// A readable line wider than the bars is drawn whole, centred under them in
// every rotation: the label is the bars and a text field of font 1 where the
// line stands. Only the label's edge cuts it, with a warning.
TEST(BarcodeReadableLine, IsDrawnWholeAndWarnedAboutOnlyWhereTheLabelCutsIt) {
  const std::string digits = "12345678901234567890";  // 20 cells of 8 dots, wider than the bars
  const auto label = [&](int x, int y, int rotation, const std::string& field) {
    const std::string at =
        std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(rotation) + ",";
    const std::string stream =
        "N\r\nq600\r\nQ400,24\r\n" +
        (field == "T" ? "T" + at + "1,1,1,N,\"" : "B" + at + "1,1,2,40," + field + ",\"") + digits +
        "\"\r\nW1\r\n";
    Rendered r = RenderBytes(stream);
    EXPECT_EQ(r.labels.size(), 1u);
    return r;
  };
  const int barsWidth = InkBox(label(10, 10, 0, "N").labels.at(0)).w;
  ASSERT_LT(barsWidth, 160);
  struct Place {
    int x, y, rotation;
    bool cut;
  };
  const Place places[] = {{300, 200, 0, false}, {300, 200, 1, false}, {300, 200, 2, false},
                          {300, 200, 3, false}, {3, 200, 0, true},    {300, 390, 2, false},
                          {300, 350, 0, true}};
  for (const Place& p : places) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y) + " rotation " +
                 std::to_string(p.rotation));
    // The line's corner below the bars' corner, turned with them.
    long long dx = (barsWidth - 160) / 2;
    long long dy = 42;  // the bars' height and a gap of 2
    for (int i = 0; i < p.rotation; ++i) dx = -std::exchange(dy, dx);
    const Rendered with = label(p.x, p.y, p.rotation, "B");
    const Rendered bars = label(p.x, p.y, p.rotation, "N");
    const Rendered text =
        label(static_cast<int>(p.x + dx), static_cast<int>(p.y + dy), p.rotation, "T");
    ASSERT_FALSE(with.labels.empty() || bars.labels.empty() || text.labels.empty());
    ASSERT_GT(CountInk(text.labels[0], {0, 0, 600, 400}), 0);
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 600; ++x)
        ASSERT_EQ(with.labels[0].At(x, y), bars.labels[0].At(x, y) || text.labels[0].At(x, y))
            << x << "," << y;
    EXPECT_EQ(HasNote(with.report.warnings, 4, "human-readable line is cut"), p.cut)
        << preview::FormatText(with.report);
    EXPECT_EQ(with.report.warnings.size(), p.cut ? 1u : 0u);
  }
}

TEST_F(BarcodeReadbackTest, Pdf417ReadsBackUpToTheLongestDataAndMarksLongerData) {
  const std::string digits(2710, '7');
  StartLabel(832, 400);
  // The sample label's symbol: the width chosen to fit 240 dots.
  ASSERT_EQ(
      ZVX_DrawBar2D_Pdf417(520, 70, 240, 160, 0, 0, 0, 4, 0, 0, 0, 0, "TO:Dock 7;ORDER:42;QTY:12"),
      0);
  ASSERT_EQ(ZVX_PrintLabel(1, 1), 0);
  StartLabel(1600, 1400);
  ASSERT_EQ(ZVX_DrawBar2D_Pdf417(100, 100, 1400, 1200, 0, 0, 2, 6, 0, 0, 0, 0, digits.c_str()), 0);
  ASSERT_EQ(ZVX_PrintLabel(1, 1), 0);
  // Security 4, rows and columns given, binary compaction, truncated, turned
  // a quarter.
  StartLabel(832, 800);
  ASSERT_EQ(ZVX_DrawBar2D_Pdf417(500, 100, 0, 0, 4, 1, 3, 9, 20, 4, 1, 1, "Level 4 \"quoted\""), 0);
  ASSERT_EQ(ZVX_PrintLabel(1, 1), 0);
  // 2710 digits at security level 5 are more than a symbol holds.
  StartLabel(832, 800);
  ASSERT_EQ(ZVX_DrawBar2D_Pdf417(10, 10, 300, 200, 5, 0, 0, 4, 0, 0, 0, 0, digits.c_str()), 0);
  ASSERT_EQ(ZVX_PrintLabel(1, 1), 0);

  Rendered r;
  const auto labels = ReadLabels(&r);
  ASSERT_EQ(labels.size(), 4u);
  const char* expected[] = {"TO:Dock 7;ORDER:42;QTY:12", digits.c_str(), "Level 4 \"quoted\""};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(labels[i].size(), 1u);
    EXPECT_EQ(labels[i][0].format, "PDF417");
    EXPECT_EQ(labels[i][0].text, expected[i]);
  }
  EXPECT_TRUE(labels[3].empty());
  // The marked box fills the largest width and height given.
  EXPECT_EQ(InkBox(r.labels[3]), (Box{10, 10, 300, 200}));
  ASSERT_EQ(r.report.warnings.size(), 1u);
  EXPECT_NE(r.report.warnings[0].text.find("marked box"), std::string::npos);
  EXPECT_TRUE(HasNote(r.report.approximations, 14, "binary compaction"));
}

}  // namespace
}  // namespace zvx::test
