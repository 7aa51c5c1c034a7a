// The label pictures as files: PNG, PDF and SVG at 203, 300 and 600 dpi,
// turned, read back with libpng, poppler and librsvg as a viewer would, and
// the zvxlab tool's output options.
#include <cairo.h>
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>
#include <poppler.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "preview/encode.h"
#include "support/capture.h"
#include "support/picture.h"
#include "support/tool_run.h"

namespace zvx::test {
namespace {

namespace fs = std::filesystem;
using preview::Format;
using preview::Image;
using preview::Page;

// What a viewer finds in a file: each page's size in inches and its dots.
struct Pages {
  // The three vectors run in parallel: index i in each is page i of the file. A reader that can't
  // open its file returns them empty, so a test has to check the count before it indexes them.
  std::vector<double> widthInches;
  std::vector<double> heightInches;
  std::vector<Image> dots;
};

// A cairo picture of width x height pixels: the dots are the dark pixels.
template <class Draw>
Image Rasterise(int width, int height, Draw draw) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  // A new image surface starts as zeroes, which is black in RGB24. A PDF or SVG viewer draws onto
  // the surface it is given, so without this white ground the bare parts of a label would count as
  // ink.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  draw(cr);
  cairo_destroy(cr);
  // Cairo may hold drawing back. The flush completes it before the pixels are read straight from
  // memory.
  cairo_surface_flush(surface);
  Image out(width, height);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // A cairo row may be padded beyond width * 4 bytes, so each row is found by the stride and not
  // by the width.
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // An RGB24 pixel is a 32-bit word in the machine's byte order with blue in its low 8 bits.
      // For black on white one channel is enough, and 128 splits dark from light where an edge was
      // smoothed.
      const auto pixel = *reinterpret_cast<const std::uint32_t*>(
          data + static_cast<std::ptrdiff_t>(y) * stride + static_cast<std::ptrdiff_t>(x) * 4);
      out.Set(x, y, (pixel & 0xFF) < 128 ? 1 : 0);
    }
  // The pixel data belongs to the surface, so the surface has to live until the loop above has
  // copied the dots.
  cairo_surface_destroy(surface);
  return out;
}

// Rounds because the division and multiplication may not cancel exactly: 50 dots at 203 dpi are
// about 0.2463 inches, and a product a hair under 50 would be cut to 49 by a plain cast.
int Pixels(double inches, int dpi) { return static_cast<int>(std::lround(inches * dpi)); }

// The dots are the file's own pixels, so no resolution is needed to draw them; the parameter is
// there to fit FormatCase::read. The size in inches comes from the density found in the file, so a
// wrong density shows up as a wrong size.
Pages ReadPngFile(const std::string& path, int /*dpi*/) {
  Pages p;
  p.dots.push_back(ReadPng(path));
  const double ppi = PngPixelsPerInch(path);
  p.widthInches.push_back(p.dots[0].width / ppi);
  p.heightInches.push_back(p.dots[0].height / ppi);
  return p;
}

// Each page drawn by poppler at `dpi` pixels per inch.
Pages ReadPdfFile(const std::string& path, int dpi) {
  Pages p;
  const std::string bytes = ReadFileBytes(path);
  GBytes* data = g_bytes_new(bytes.data(), bytes.size());
  GError* error = nullptr;
  PopplerDocument* doc = poppler_document_new_from_bytes(data, nullptr, &error);
  g_bytes_unref(data);
  // The failure is recorded here and the empty result returned, so that the caller's check of the
  // page count ends the test instead of an index past the end.
  if (!doc) {
    ADD_FAILURE() << path << ": " << (error ? error->message : "not a PDF");
    if (error) g_error_free(error);
    return p;
  }
  for (int i = 0; i < poppler_document_get_n_pages(doc); ++i) {
    PopplerPage* page = poppler_document_get_page(doc, i);
    double w = 0, h = 0;
    poppler_page_get_size(page, &w, &h);
    // Poppler gives sizes in points, 72 to the inch. A page 50 dots wide at 300 dpi is 12 points,
    // or 0.1667 inches, which Pixels turns back into 50.
    p.widthInches.push_back(w / 72);
    p.heightInches.push_back(h / 72);
    p.dots.push_back(Rasterise(Pixels(w / 72, dpi), Pixels(h / 72, dpi), [&](cairo_t* cr) {
      // Poppler draws one unit per point. Scaled by dpi / 72, a page made at the same dpi has one
      // pixel per dot and can be compared dot by dot.
      cairo_scale(cr, dpi / 72.0, dpi / 72.0);
      poppler_page_render(page, cr);
    }));
    g_object_unref(page);
  }
  g_object_unref(doc);
  return p;
}

// Converts the two units accepted here to inches. With another unit the test fails, and the 0
// returned merely lets the reader finish with an empty picture.
double Inches(const RsvgLength& length) {
  switch (length.unit) {
    case RSVG_UNIT_PT:
      return length.length / 72;
    case RSVG_UNIT_IN:
      return length.length;
    default:
      ADD_FAILURE() << "the SVG's size is in unit " << length.unit << ", not in pt or in";
      return 0;
  }
}

// The document drawn by librsvg at `dpi` pixels per inch.
Pages ReadSvgFile(const std::string& path, int dpi) {
  Pages p;
  const std::string bytes = ReadFileBytes(path);
  GError* error = nullptr;
  RsvgHandle* svg = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()),
                                              bytes.size(), &error);
  if (!svg) {
    ADD_FAILURE() << path << ": " << (error ? error->message : "not an SVG");
    if (error) g_error_free(error);
    return p;
  }
  gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
  RsvgLength width{}, height{};
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(svg, &hasWidth, &width, &hasHeight, &height, &hasViewBox,
                                       &viewBox);
  EXPECT_TRUE(hasWidth && hasHeight) << path;
  p.widthInches.push_back(Inches(width));
  p.heightInches.push_back(Inches(height));
  const int w = Pixels(p.widthInches[0], dpi), h = Pixels(p.heightInches[0], dpi);
  p.dots.push_back(Rasterise(w, h, [&](cairo_t* cr) {
    // Librsvg fits the document to this viewport itself, so no cairo_scale is needed as it is for
    // a PDF. The viewport is the document's own size in pixels, which keeps one dot to one pixel.
    const RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    EXPECT_TRUE(rsvg_handle_render_document(svg, cr, &viewport, nullptr)) << path;
  }));
  g_object_unref(svg);
  return p;
}

// Ties an output format to its file extension and to the reader that opens it again, so that one
// loop can put all the formats through the same checks.
struct FormatCase {
  const char* extension;
  Format format;
  Pages (*read)(const std::string& path, int dpi);
};
const FormatCase kFormats[] = {
    {".png", Format::kPng, ReadPngFile},
    {".pdf", Format::kPdf, ReadPdfFile},
    {".svg", Format::kSvg, ReadSvgFile},
};
constexpr int kDpis[] = {203, 300, 600};

// A label no turn leaves the same: a block in one corner, a line, a run,
// single dots.
Image Fixture(int width = 50, int height = 30) {
  Image label(width, height);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) label.Set(x, y, 1);
  for (int y = 5; y < 26; ++y) label.Set(10, y, 1);
  for (int x = 20; x < 40; ++x) label.Set(x, 12, 1);
  // This dot follows the given size, at (49, 29) by default, so a last row or column lost on the
  // way to a file shows as a missing dot.
  label.Set(width - 1, height - 1, 1);
  label.Set(25, 20, 1);
  label.Set(26, 21, 1);
  return label;
}

// `in` turned `degrees` clockwise, dot by dot.
Image TurnedBy(const Image& in, int degrees) {
  // A quarter turn swaps the sides: 50 x 30 becomes 30 x 50.
  const bool across = degrees == 90 || degrees == 270;
  Image out(across ? in.height : in.width, across ? in.width : in.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      // Row k holds the dot of `in` that lands on (x, y) after k quarter turns, so degrees must be
      // 0, 90, 180 or 270. For a 50 x 30 label turned 90, out (0, 0) takes (0, 29), the
      // bottom-left corner, and out (29, 0) takes (0, 0). The rows not chosen may lie outside the
      // picture, but they are never looked up.
      const int from[4][2] = {{x, y},
                              {y, in.height - 1 - x},
                              {in.width - 1 - x, in.height - 1 - y},
                              {in.width - 1 - y, x}};
      out.Set(x, y, in.At(from[degrees / 90][0], from[degrees / 90][1]));
    }
  return out;
}

void ExpectSameDots(const Image& got, const Image& want) {
  // The sizes are asserted first because the loop indexes both pictures by the length of one.
  // Mismatches are counted so that a bad picture gives one message and not one per dot.
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  int wrong = 0;
  for (std::size_t i = 0; i < got.ink.size(); ++i) wrong += got.ink[i] != want.ink[i];
  EXPECT_EQ(wrong, 0) << "of " << got.ink.size() << " dots";
}

class OutputFormatsTest : public TempDirTest {};

TEST_F(OutputFormatsTest, EachFormatAtEachResolutionHasTheLabelsSizeAndItsDotsTurned) {
  const Image label = Fixture();
  for (const FormatCase& f : kFormats)
    for (const int dpi : kDpis)
      for (const int rotate : {0, 90, 180, 270}) {
        const std::string path = std::string("label") + f.extension;
        SCOPED_TRACE(path + " at " + std::to_string(dpi) + " dpi turned " + std::to_string(rotate));
        std::string error;
        // At scale 1 a dot is one pixel, and reading at the dpi used for writing keeps it so for
        // the PDF and SVG too.
        ASSERT_TRUE(preview::WriteFile({&label}, f.format, {dpi, 1, rotate}, path, &error))
            << error;
        const Pages pages = f.read(path, dpi);
        ASSERT_EQ(pages.dots.size(), 1U);
        const Image want = TurnedBy(label, rotate);
        // The expected size comes from the turned label: 30 / 300 = 0.1 inches wide at 90 degrees
        // and 300 dpi. The tolerance covers rounding in the file, such as PNG's whole pixels per
        // metre, yet is well under a tenth of a dot at 600 dpi.
        EXPECT_NEAR(pages.widthInches[0], static_cast<double>(want.width) / dpi, 1e-4);
        EXPECT_NEAR(pages.heightInches[0], static_cast<double>(want.height) / dpi, 1e-4);
        ExpectSameDots(pages.dots[0], want);
      }
}

TEST_F(OutputFormatsTest, APngDotIsScaleByScalePixelsAtTheResolutionTimesTheScale) {
  const Image label = Fixture();
  std::string error;
  ASSERT_TRUE(preview::WriteFile({&label}, Format::kPng, {600, 3, 0}, "big.png", &error)) << error;
  // Three times the pixels at three times the density leaves the printed size alone: 150 / 1800 is
  // the same as 50 / 600 inches. PNG stores whole pixels per metre, so 1800 comes back as about
  // 1799.997.
  EXPECT_NEAR(PngPixelsPerInch("big.png"), 1800, 0.05);
  const Image big = ReadPng("big.png");
  ASSERT_EQ(big.width, 150);
  // Integer division maps pixels 0 to 2 to dot 0, 3 to 5 to dot 1, and so on, so each 3 x 3 block
  // must be uniform.
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x) ASSERT_EQ(big.At(x, y), label.At(x / 3, y / 3));
}

// Dots are packed into pixels many at a time: every width, so that each
// way a row ends is met, dots in a pattern that repeats no byte.
TEST_F(OutputFormatsTest, APngHoldsEveryDotWhateverTheWidth) {
  // Widths 1 to 70 leave every remainder of 8 many times over, with and without full bytes before
  // it; scale 2 moves the row ends again.
  for (const int scale : {1, 2})
    for (int width = 1; width <= 70; ++width) {
      SCOPED_TRACE("width " + std::to_string(width) + " at scale " + std::to_string(scale));
      Image label(width, 5);
      for (int y = 0; y < label.height; ++y)
        for (int x = 0; x < width; ++x) label.Set(x, y, (x * 7 + y * 3 + x * x) % 5 < 2 ? 1 : 0);
      std::string error;
      ASSERT_TRUE(preview::WriteFile({&label}, Format::kPng, {203, scale, 0}, "w.png", &error))
          << error;
      const Image got = ReadPng("w.png");
      ASSERT_EQ(got.width, width * scale);
      ASSERT_EQ(got.height, label.height * scale);
      for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) ASSERT_EQ(got.At(x, y), label.At(x / scale, y / scale));
    }
}

TEST_F(OutputFormatsTest, APdfHoldsAPagePerLabelEachAtItsOwnSize) {
  // The first label comes again after one of another shape, so a page size carried over from the
  // page before would be noticed. Turned 90, the 50 x 30 label gives a page of 7.2 x 12 points and
  // the 20 x 70 one 16.8 x 4.8.
  const Image wide = Fixture(50, 30), tall = Fixture(20, 70);
  std::string error;
  ASSERT_TRUE(
      preview::WriteFile({&wide, &tall, &wide}, Format::kPdf, {300, 1, 90}, "labels.pdf", &error))
      << error;
  const Pages pages = ReadPdfFile("labels.pdf", 300);
  ASSERT_EQ(pages.dots.size(), 3U);
  const Image* order[] = {&wide, &tall, &wide};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Image want = TurnedBy(*order[i], 90);
    EXPECT_NEAR(pages.widthInches[i] * 72, want.width * 72.0 / 300, 1e-3);
    EXPECT_NEAR(pages.heightInches[i] * 72, want.height * 72.0 / 300, 1e-3);
    ExpectSameDots(pages.dots[i], want);
  }
}

// The same labels give the same bytes, in one process (cairo counts its
// surfaces: an SVG once named its group after that count) and from one run
// of the tool to the next.
TEST_F(OutputFormatsTest, TheSameLabelsGiveTheSameBytes) {
  const Image label = Fixture();
  for (const FormatCase& f : kFormats) {
    SCOPED_TRACE(f.extension);
    std::vector<std::uint8_t> first, again;
    std::string error;
    ASSERT_TRUE(preview::Encode({&label}, f.format, {}, &first, &error)) << error;
    ASSERT_TRUE(preview::Encode({&label}, f.format, {}, &again, &error)) << error;
    EXPECT_EQ(first, again);
  }
  WriteFileBytes("job.txt",
                 "N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nB4,10,0,1,1,2,10,N,\"1\"\r\nW2\r\n");
  for (const FormatCase& f : kFormats) {
    SCOPED_TRACE(f.extension);
    const std::string out = std::string("l") + f.extension;
    // W2 makes two labels. A PDF holds both under the name given, while PNG and SVG get a numbered
    // file per label, of which the second is compared.
    const std::string file = f.format == Format::kPdf ? out : std::string("l-2") + f.extension;
    ASSERT_EQ(RunTool("preview job.txt -o " + out), 0);
    // Kept in memory, since the next run writes to the same name.
    const std::string first = ReadFileBytes(file);
    ASSERT_EQ(RunTool("preview job.txt -o " + out), 0);
    EXPECT_EQ(ReadFileBytes(file), first);
  }
}

TEST_F(OutputFormatsTest, WhatNoFileCanHoldIsRefusedAndLeavesNothing) {
  const Image label = Fixture();
  const Image empty;
  // Scattered dots: an SVG of a rectangle for each took 300 bytes a dot
  // while it was made, 5 GB for the largest label.
  Image checkerboard(1450, 1450);
  // Starting odd rows one dot later means no two inked dots share a side, so none can be merged
  // into a larger rectangle. That makes 1450 * 1450 / 2 = 1051250 rectangles, just over the limit
  // of 1048576.
  for (int y = 0; y < checkerboard.height; ++y)
    for (int x = (y & 1); x < checkerboard.width; x += 2) checkerboard.Set(x, y, 1);
  struct Case {
    std::vector<const Image*> labels;
    Format format;
    Page page;
    const char* error;
  };
  const Case cases[] = {
      {{&label, &label}, Format::kPng, {}, "a PNG file holds one label, not 2"},
      {{&label, &label}, Format::kSvg, {}, "an SVG file holds one label, not 2"},
      {{}, Format::kPdf, {}, "no label to encode"},
      {{&empty}, Format::kPdf, {}, "image size out of range"},
      {{&label}, Format::kPdf, {250, 1, 0}, "the resolution is 203, 300 or 600 dpi, not 250"},
      {{&label}, Format::kPng, {203, 0, 0}, "the scale is at least 1, not 0"},
      {{&label}, Format::kSvg, {203, 1, 45}, "the turn is 0, 90, 180 or 270 degrees, not 45"},
      {{&checkerboard},
       Format::kSvg,
       {},
       "the label's dots make more than 1048576 rectangles, the most an SVG holds here: write it "
       "as PNG or PDF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // The buffer starts with bytes in it, so the check below shows that a failed Encode empties it
    // and does not just leave it alone.
    std::vector<std::uint8_t> out{1, 2, 3};
    std::string error;
    EXPECT_FALSE(preview::Encode(c.labels, c.format, c.page, &out, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(out.empty());
    // WriteFile must refuse for the same reason, with the path put in front, and leave no x.out
    // behind, whole or partial.
    EXPECT_FALSE(preview::WriteFile(c.labels, c.format, c.page, "x.out", &error));
    EXPECT_EQ(error, std::string("x.out: ") + c.error);
    EXPECT_FALSE(LeftBehind(".", {}));
  }
}

TEST(OutputFormats, AFormatIsNamedByItsExtensionInAnyCase) {
  struct Case {
    const char* path;
    bool known;
    Format format;
  };
  // What counts is the part after the last dot of the file name itself: a dot in a directory name
  // is ignored, and a bare "png" has no extension. Where `known` is false the format is a filler
  // and is not compared.
  const Case cases[] = {
      {"a.png", true, Format::kPng},          {"dir.v2/A.PDF", true, Format::kPdf},
      {"x.Svg", true, Format::kSvg},          {"label.gif", false, Format::kPng},
      {"png", false, Format::kPng},           {"label.png.txt", false, Format::kPng},
      {"dir.pdf/label", false, Format::kPng},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Format format = Format::kPng;
    EXPECT_EQ(preview::FormatOf(c.path, &format), c.known);
    if (c.known) {
      EXPECT_EQ(format, c.format);
    }
  }
}

// Two label sets of 64 x 32 dots, each with an 8 x 8 block in the top-left corner, which makes a
// turn or a shift easy to see from the ink's box.
const std::string kTwo = "N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nW2\r\n";

TEST_F(OutputFormatsTest, TheToolWritesAPdfOfAPagePerLabelSetAndAnSvgPerSet) {
  WriteFileBytes("two.txt", kTwo);
  std::string out;
  ASSERT_EQ(RunTool("preview two.txt -o two.pdf --dpi 600", &out), 0);
  EXPECT_NE(out.find("label 2: 64 x 32 dots, 1 copy -> two.pdf"), std::string::npos) << out;
  const Pages pdf = ReadPdfFile("two.pdf", 600);
  ASSERT_EQ(pdf.dots.size(), 2U);
  EXPECT_NEAR(pdf.widthInches[1], 64.0 / 600, 1e-4);
  EXPECT_EQ(InkBox(pdf.dots[1]), (Box{0, 0, 8, 8}));
  // The numbered name keeps the extension's capitals, and the size reported is that of the label
  // before the turn.
  ASSERT_EQ(RunTool("preview two.txt -o two.SVG --rotate 270", &out), 0);
  EXPECT_NE(out.find("label 2: 64 x 32 dots, 1 copy -> two-2.SVG"), std::string::npos) << out;
  // Turned 270, the label is 32 wide and 64 high, so the block starts at 64 - 8 = 56. No --dpi was
  // given; reading at 203 gives 8-pixel sides because that is the resolution used by default.
  const Pages svg = ReadSvgFile("two-2.SVG", 203);
  EXPECT_EQ(InkBox(svg.dots[0]), (Box{0, 56, 8, 8}));  // the top-left corner turned to the bottom
  EXPECT_FALSE(
      LeftBehind(".", {"two.txt", "two.pdf", "two-1.SVG", "two-2.SVG", "out.txt", "err.txt"}));
}

TEST_F(OutputFormatsTest, TheToolRefusesAnUnknownExtensionResolutionOrTurnOrAFileItCannotMake) {
  WriteFileBytes("two.txt", kTwo);
  std::string err;
  EXPECT_EQ(RunTool("preview two.txt -o label.gif", nullptr, &err), 2);
  EXPECT_NE(err.find("label.gif: the output is a .png, .pdf or .svg file"), std::string::npos)
      << err;
  EXPECT_EQ(RunTool("preview two.txt -o no/such/dir/two.pdf", nullptr, &err), 2);
  EXPECT_NE(err.find("no/such/dir/two.pdf: No such file or directory"), std::string::npos) << err;
  EXPECT_EQ(RunTool("preview two.txt --dpi 400"), 2);  // a usage error
  EXPECT_EQ(RunTool("preview two.txt --rotate 45"), 2);
  // None of the four refusals may leave an output or a temporary file.
  EXPECT_FALSE(LeftBehind(".", {"two.txt", "out.txt", "err.txt"}));
}

TEST_F(OutputFormatsTest, TheToolNeverWritesAPdfOrAnSvgThroughALink) {
  WriteFileBytes("victim.txt", "keep");
  // The links cover an existing target and one that does not exist yet. Opening the output by name
  // would follow them, overwriting the first or creating the second.
  fs::create_symlink("victim.txt", "two.pdf");
  fs::create_symlink("made-through-a-link.svg", "two-1.svg");
  fs::create_symlink("victim.txt", "two-2.svg");
  WriteFileBytes("two.txt", kTwo);
  ASSERT_EQ(RunTool("preview two.txt -o two.pdf"), 0);
  ASSERT_EQ(RunTool("preview two.txt -o two.svg"), 0);
  EXPECT_EQ(ReadFileBytes("victim.txt"), "keep");
  EXPECT_FALSE(fs::exists("made-through-a-link.svg"));
  for (const char* file : {"two.pdf", "two-1.svg", "two-2.svg"}) {
    SCOPED_TRACE(file);
    // The link itself has to give way to a regular file, and the reads below show that this file
    // holds the real output.
    EXPECT_FALSE(fs::is_symlink(file));
  }
  EXPECT_EQ(ReadPdfFile("two.pdf", 203).dots.size(), 2U);
  EXPECT_EQ(InkBox(ReadSvgFile("two-2.svg", 203).dots[0]), (Box{0, 0, 8, 8}));
  EXPECT_FALSE(LeftBehind(
      ".", {"victim.txt", "two.pdf", "two-1.svg", "two-2.svg", "two.txt", "out.txt", "err.txt"}));
}

TEST_F(OutputFormatsTest, ABarcodeReadsBackFromATurnedPng) {
  WriteFileBytes("code.txt",
                 "N\r\nq400\r\nQ200,24\r\nB20,20,0,1,2,4,100,N,\"ZVX-12345\"\r\n"
                 "b250,20,P,140,180,s0,c0,x2,y6,r0,l0,t0,o0,\"pdf 417\"\r\nW1\r\n");
  for (const int rotate : {90, 180, 270}) {
    SCOPED_TRACE(rotate);
    ASSERT_EQ(RunTool("preview code.txt -o code.png --dpi 300 --rotate " + std::to_string(rotate)),
              0);
    const Image picture = ReadPng("code.png");
    // The label is 400 x 200 dots, so 90 and 270 make it 200 wide and 180 leaves it at 400. W1
    // makes a single label, which is why the file name has no number.
    EXPECT_EQ(picture.width, rotate == 180 ? 400 : 200);
    EXPECT_NEAR(PngPixelsPerInch("code.png"), 300, 0.05);
    std::vector<std::string> texts;
    for (const Decoded& d : ReadBarcodes(picture)) texts.push_back(d.format + " " + d.text);
    // The order in which the codes are found may change with the turn, so the texts are sorted
    // before they are compared.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{"Code128 ZVX-12345", "PDF417 pdf 417"}));
  }
}

}  // namespace
}  // namespace zvx::test
