// Lines, boxes, bitmaps, stored graphics and resident-font text land on
// exactly the dots they name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "support/capture.h"
#include "support/pcx_image.h"
#include "support/picture.h"
#include "support/same_bytes.h"
#include "support/stored_graphic.h"
#include "zvxlab.h"

namespace zvx::test {
namespace {

using preview::Image;

// A blank picture with the rectangles painted in order: black, exclusive-or
// or white, as the printer does with LO, LE and LW.
struct Rect {
  int x, y, w, h;
  char mode;  // 'O', 'E', 'W'
};
Image Expected(int width, int height, std::initializer_list<Rect> rects) {
  Image image(width, height);
  for (const Rect& r : rects)
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        std::uint8_t& dot = image.ink[static_cast<std::size_t>(y) * width + x];
        dot = r.mode == 'O' ? 1 : r.mode == 'W' ? 0 : dot ^ 1;
      }
  return image;
}

Image OnlyLabel(const std::string& stream) {
  Rendered r = RenderBytes(stream);
  EXPECT_TRUE(r.report.warnings.empty()) << preview::FormatText(r.report);
  EXPECT_EQ(r.labels.size(), 1u);
  return r.labels.empty() ? Image() : r.labels[0];
}

TEST(PreviewDrawing, LinesInTheirThreeModesAndBoxesLandOnTheirDots) {
  const Image label = OnlyLabel(
      "N\r\nq120\r\nQ80,24\r\n"
      "LO10,10,50,20\r\n"    // black
      "LE40,20,40,20\r\n"    // exclusive-or: the overlap turns white
      "LW15,12,5,5\r\n"      // white
      "X70,50,3,110,75\r\n"  // a box with lines 3 dots thick
      "W1\r\n");
  const Image expected = Expected(120, 80,
                                  {{10, 10, 50, 20, 'O'},
                                   {40, 20, 40, 20, 'E'},
                                   {15, 12, 5, 5, 'W'},
                                   {70, 50, 40, 3, 'O'},
                                   {70, 72, 40, 3, 'O'},
                                   {70, 50, 3, 25, 'O'},
                                   {107, 50, 3, 25, 'O'}});
  EXPECT_SAME_BYTES(label.ink, expected.ink);
}

TEST(PreviewDrawing, OriginMovesTheFieldsAfterItAndBottomFirstTurnsThePicture) {
  const Image moved = OnlyLabel("N\r\nq100\r\nQ60,24\r\nR20,30\r\nLO0,0,5,5\r\nW1\r\n");
  EXPECT_SAME_BYTES(moved.ink, Expected(100, 60, {{20, 30, 5, 5, 'O'}}).ink);
  // A field stays where it was placed: a later origin moves only the fields after it.
  const Image twice =
      OnlyLabel("N\r\nq100\r\nQ60,24\r\nR2,3\r\nLO0,0,5,5\r\nR20,30\r\nLO0,0,5,5\r\nW1\r\n");
  EXPECT_SAME_BYTES(twice.ink, Expected(100, 60, {{2, 3, 5, 5, 'O'}, {20, 30, 5, 5, 'O'}}).ink);
  const Image turned = OnlyLabel("N\r\nq100\r\nQ60,24\r\nZB\r\nLO0,0,10,4\r\nW1\r\n");
  EXPECT_SAME_BYTES(turned.ink, Expected(100, 60, {{90, 56, 10, 4, 'O'}}).ink);
}

TEST(PreviewDrawing, DiagonalsRunFromEndToEndWithoutGaps) {
  // Flat, it is a rectangle of its thickness.
  EXPECT_SAME_BYTES(OnlyLabel("N\r\nq100\r\nQ60,24\r\nLS10,20,3,50,20\r\nW1\r\n").ink,
                    Expected(100, 60, {{10, 20, 40, 3, 'O'}}).ink);
  // Steep, every row between its ends holds ink, and only near the line.
  const Image steep = OnlyLabel("N\r\nq100\r\nQ100,24\r\nLS10,5,2,20,90\r\nW1\r\n");
  EXPECT_TRUE(steep.At(10, 5));
  for (int y = 5; y < 90; ++y) {
    const int x = 10 + (y - 5) * 10 / 85;
    EXPECT_GT(CountInk(steep, {x - 2, y, 5, 1}), 0) << "row " << y;
  }
  EXPECT_EQ(InkBox(steep).x, 10);
  EXPECT_LE(InkBox(steep).w, 11);
}

class PreviewCaptureTest : public CaptureTest {
 protected:
  // Begins a label of 400 x 200 dots; what the library sent for it.
  std::string StartLabel() {
    EXPECT_EQ(ZVX_ClearBuffer(), 0);
    EXPECT_EQ(ZVX_SetLabelWidth(400), 0);
    EXPECT_EQ(ZVX_SetLabelHeight(200, 24), 0);
    return Sent();
  }
};

// That label with PCX images, as the tests' own strict reader decodes them,
// each at x 50 and its top.
Image WithPcx(std::initializer_list<std::pair<const test::Image*, int>> placed) {
  Image expected(400, 200);
  for (const auto& [pcx, top] : placed)
    for (int y = 0; y < pcx->height; ++y)
      for (int x = 0; x < pcx->width; ++x)
        if (pcx->At(x, y)) expected.Set(50 + x, top + y, 1);
  return expected;
}

TEST_F(PreviewCaptureTest, BitmapBytesLandWithZeroBitsBlack) {
  // The first data byte is the digit '0': the height could be read as 30.
  const unsigned char data[] = {'0', 0xFF, 0xFF, 0x7E, 0x00, 0xFF};
  ASSERT_EQ(ZVX_ClearBuffer(), 0);
  ASSERT_EQ(ZVX_SetLabelWidth(64), 0);
  ASSERT_EQ(ZVX_SetLabelHeight(20, 24), 0);
  ASSERT_EQ(ZVX_DrawBinGraphics(5, 7, 2, 3, data), 0);
  ASSERT_EQ(ZVX_PrintLabel(1, 1), 0);
  const Image label = OnlyLabel(Sent());
  Image expected(64, 20);
  for (int row = 0; row < 3; ++row)
    for (int bit = 0; bit < 16; ++bit)
      if (!(data[row * 2 + bit / 8] & (0x80 >> (bit % 8)))) expected.Set(5 + bit, 7 + row, 1);
  EXPECT_SAME_BYTES(label.ink, expected.ink);
}

TEST_F(PreviewCaptureTest, TrueTypeTextAppearsWhereTheLibraryPlacesIt) {
  const std::string setup = StartLabel();
  ASSERT_EQ(ZVX_DrawTextTrueTypeW(50, 60, 40, 0, "DejaVu Sans", 0, 400, 0, 0, 0, "tt", "Hi!"), 0);
  const std::string text = Sent();
  ASSERT_EQ(ZVX_PrintLabel(1, 1), 0);
  const Image label = OnlyLabel(setup + text + Sent());
  // The oracle: the stored PCX decoded by the tests' own strict reader.
  const auto graphic = ParseStoredGraphic(text);
  ASSERT_TRUE(graphic && graphic->placed);
  const auto pcx = test::DecodePcx(graphic->file);
  ASSERT_TRUE(pcx);
  ASSERT_GT(pcx->InkCount(), 0);
  EXPECT_SAME_BYTES(label.ink, WithPcx({{&*pcx, 60}}).ink);
}

// Each placement takes the graphic stored under its name when it is placed:
// a graphic stored again, or deleted, later leaves it as it was.
TEST_F(PreviewCaptureTest, APlacementTakesTheGraphicAsItIsStoredThen) {
  const std::string setup = StartLabel();
  // Two TrueType texts, each stored under the same name and placed.
  ASSERT_EQ(ZVX_DrawTextTrueTypeW(50, 20, 40, 0, "DejaVu Sans", 0, 400, 0, 0, 0, "tt", "Hi!"), 0);
  const std::string first = Sent();
  ASSERT_EQ(ZVX_DrawTextTrueTypeW(50, 110, 40, 0, "DejaVu Sans", 0, 400, 0, 0, 0, "tt", "Yo"), 0);
  const std::string second = Sent();
  ASSERT_EQ(ZVX_PrintLabel(1, 1), 0);
  const std::string print = Sent();
  const auto a = ParseStoredGraphic(first);
  const auto b = ParseStoredGraphic(second);
  ASSERT_TRUE(a && b);
  const auto pcxA = test::DecodePcx(a->file);
  const auto pcxB = test::DecodePcx(b->file);
  ASSERT_TRUE(pcxA && pcxB);
  ASSERT_NE(pcxA->ink, pcxB->ink);
  EXPECT_SAME_BYTES(OnlyLabel(setup + first + second + print).ink,
                    WithPcx({{&*pcxA, 20}, {&*pcxB, 110}}).ink);
  // Deleted after it is placed, the graphic is still drawn.
  EXPECT_SAME_BYTES(OnlyLabel(setup + first + "GK\"tt\"\r\n" + print).ink,
                    WithPcx({{&*pcxA, 20}}).ink);
  // Placed before it is stored, it is not: the placement is warned about.
  const std::string store = "GM\"tt\"" + std::to_string(a->file.size()) + "\r\n" + a->file;
  const Rendered early = RenderBytes(setup + "GG50,20,\"tt\"\r\n" + store + print);
  ASSERT_EQ(early.labels.size(), 1u);
  EXPECT_EQ(CountInk(early.labels[0], {0, 0, 400, 200}), 0);
  const auto placedAt = static_cast<int>(std::count(setup.begin(), setup.end(), '\n')) + 1;
  EXPECT_TRUE(HasNote(early.report.warnings, placedAt, "no graphic \"tt\" is stored"))
      << preview::FormatText(early.report);
}

TEST(PreviewDrawing, StoredPcxGraphicsOfAnyValidCodingArePlaced) {
  // 10 x 2 dots, rows of 2 bytes, and a run that crosses from the first row
  // into the second (our writer never does that; other writers do).
  std::string pcx(128, '\0');
  pcx[0] = 10;
  pcx[1] = 5;
  pcx[2] = 1;
  pcx[3] = 1;
  pcx[8] = 9;   // xmax
  pcx[10] = 1;  // ymax
  pcx[65] = 1;
  pcx[66] = 2;  // bytes per line
  pcx += std::string("\x00\xC2\xFF\x00", 4);
  const Image label = OnlyLabel("N\r\nq20\r\nQ10,24\r\nGM\"logo\"" + std::to_string(pcx.size()) +
                                "\r\n" + pcx + "GG3,4,\"logo\"\r\nW1\r\n");
  EXPECT_SAME_BYTES(label.ink, Expected(20, 10, {{3, 4, 8, 1, 'O'}, {11, 5, 2, 1, 'O'}}).ink);
}

struct TextCase {
  char font;
  int h, v, rotation;
};

TEST(PreviewDrawing, TextFillsItsCellsTimesTheMultipliersInEveryRotationAndReverseInvertsIt) {
  const int kCells[][2] = {{8, 12}, {10, 16}, {12, 20}, {14, 24}, {32, 48}};
  // clang-format off
  const TextCase cases[] = {
      {'1', 1, 1, 0}, {'2', 2, 1, 1}, {'3', 1, 2, 2}, {'4', 3, 2, 3}, {'5', 1, 1, 0},
      {'A', 2, 2, 1},  // a soft font, in font 3's cells
  };
  // clang-format on
  for (const TextCase& c : cases) {
    SCOPED_TRACE(std::string("font ") + c.font + " rotation " + std::to_string(c.rotation));
    const int font = c.font <= '5' ? c.font - '0' : 3;
    const int w = 4 * kCells[font - 1][0] * c.h;  // "WM8g": four cells
    const int h = kCells[font - 1][1] * c.v;
    // The box the text covers, turned about (300, 300).
    const Box box[] = {
        {300, 300, w, h}, {300 - h, 300, h, w}, {300 - w, 300 - h, w, h}, {300, 300 - w, h, w}};
    const std::string field = "T300,300," + std::to_string(c.rotation) + "," + c.font + "," +
                              std::to_string(c.h) + "," + std::to_string(c.v) + ",";
    const Rendered r = RenderBytes("N\r\nq700\r\nQ700,24\r\n" + field +
                                   "N,\"WM8g\"\r\nW1\r\nN\r\n" + field + "R,\"WM8g\"\r\nW1\r\n");
    ASSERT_EQ(r.labels.size(), 2u);
    const Image& normal = r.labels[0];
    const Image& reverse = r.labels[1];
    const Box b = box[c.rotation];
    const Box ink = InkBox(normal);
    EXPECT_GE(ink.x, b.x);
    EXPECT_GE(ink.y, b.y);
    EXPECT_LE(ink.x + ink.w, b.x + b.w);
    EXPECT_LE(ink.y + ink.h, b.y + b.h);
    EXPECT_GT(CountInk(normal, b), w * h / 20);
    EXPECT_EQ(InkBox(reverse), b);
    // Reverse is the normal text with its box inverted, dot for dot.
    for (int y = 0; y < 700; ++y)
      for (int x = 0; x < 700; ++x) {
        const bool inside = x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
        ASSERT_EQ(reverse.At(x, y), inside != normal.At(x, y)) << x << "," << y;
      }
    EXPECT_EQ(c.font > '5', HasNote(r.report.approximations, 4, "soft font A"));
  }
}

}  // namespace
}  // namespace zvx::test
