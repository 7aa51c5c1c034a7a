// The model printer at 203, 300 and 600 dpi: the stream's dots stay dots;
// what the printer has in inches (the label without a size command, the
// resident fonts' cells) follows the resolution, and scaled cells are noted.
#include <gtest/gtest.h>

#include <string>

#include "support/picture.h"

namespace zvx::test {
namespace {

// The part of `image` within `box`.
preview::Image Cropped(const preview::Image& image, Box box) {
  preview::Image out(box.w, box.h);
  for (int y = 0; y < box.h; ++y)
    for (int x = 0; x < box.w; ++x) out.Set(x, y, image.At(box.x + x, box.y + y));
  return out;
}

preview::Report RenderAt(int dpi, const std::string& stream, std::vector<preview::Image>* labels) {
  preview::Options options;
  options.dpi = dpi;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
  return preview::Render(
      {bytes, stream.size()},
      [&](const preview::Image& image, const preview::LabelInfo&) { labels->push_back(image); },
      options);
}

TEST(Resolution, FontsCellsAndTheDefaultLabelFollowItWhileDotsStayDots) {
  struct Case {
    int dpi;
    int width, length;    // without q and Q: 4 x 6 inches
    int cellW, cellH;     // of font 1
    const char* warning;  // about the resolution
  };
  const Case cases[] = {
      {203, 832, 1218, 8, 12, nullptr},
      {300, 1230, 1800, 12, 18, nullptr},
      {600, 2459, 3600, 24, 35, nullptr},
      {250, 832, 1218, 8, 12, "the resolution is 203, 300 or 600 dpi, not 250: drawn at 203 dpi"},
  };
  // Two blanks reversed: two whole cells of ink. A line, and a barcode with
  // its human-readable line in font 2's cells.
  const std::string stream =
      "N\r\nT10,10,0,1,1,1,R,\"  \"\r\nLO100,200,30,40\r\nB20,400,0,1,2,4,30,B,\"12\"\r\nW1\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    std::vector<preview::Image> labels;
    const preview::Report report = RenderAt(c.dpi, stream, &labels);
    ASSERT_EQ(labels.size(), 1U);
    const preview::Image& label = labels[0];
    EXPECT_EQ(label.width, c.width);
    EXPECT_EQ(label.height, c.length);
    EXPECT_TRUE(HasNote(report.approximations, 5,
                        "no label length given: " + std::to_string(c.length) + " dots"));
    const Box cells{10, 10, 2 * c.cellW, c.cellH};
    EXPECT_EQ(InkBox(Cropped(label, {0, 0, 100, 100})), cells);
    EXPECT_EQ(CountInk(label, cells), 2L * c.cellW * c.cellH);
    EXPECT_EQ(CountInk(label, {100, 200, 30, 40}), 30 * 40);  // dots stay dots
    EXPECT_EQ(CountInk(label, {0, 100, c.width, 300}), 30 * 40);
    EXPECT_EQ(c.warning != nullptr, !report.warnings.empty());
    EXPECT_TRUE(!c.warning || HasNote(report.warnings, 0, c.warning));
    const bool scaled = c.dpi == 300 || c.dpi == 600;
    const std::string at = " at " + std::to_string(c.dpi) + " dpi drawn in cells of ";
    EXPECT_EQ(scaled, HasNote(report.approximations, 2,
                              "resident font 1" + at + std::to_string(c.cellW) + " x " +
                                  std::to_string(c.cellH) + " dots, its 8 x 12 at 203 dpi scaled"));
    EXPECT_EQ(scaled, HasNote(report.approximations, 4, "resident font 2" + at));
  }
}

}  // namespace
}  // namespace zvx::test
