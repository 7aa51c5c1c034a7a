// The bounds of a render: each one met is a warning at its line and the
// render goes on without drawing more, and the memory a render holds stays
// within what the bounds allow whatever the stream asks for.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>

#include "support/counting_allocator.h"
#include "support/picture.h"

namespace zvx::test {
namespace {

using namespace std::string_literals;

constexpr long long kMiB = 1 << 20;
const std::string kLargest = "q4096\r\nQ8192\r\n";  // 2^25 dots

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A 1-bit PCX file of width x height white dots, rows of `bytesPerLine`
// bytes, in runs of 63 bytes.
std::string Pcx(int width, int height, int bytesPerLine) {
  std::string h(128, '\0');
  h[0] = 10;
  h[1] = 5;
  h[2] = 1;
  h[3] = 1;
  h[8] = static_cast<char>((width - 1) & 0xFF);
  h[9] = static_cast<char>((width - 1) >> 8);
  h[10] = static_cast<char>((height - 1) & 0xFF);
  h[11] = static_cast<char>((height - 1) >> 8);
  h[65] = 1;
  h[66] = static_cast<char>(bytesPerLine & 0xFF);
  h[67] = static_cast<char>(bytesPerLine >> 8);
  for (long long left = 1LL * bytesPerLine * height; left > 0; left -= 63) {
    h += static_cast<char>(0xC0 | std::min(left, 63LL));
    h += '\xFF';
  }
  return h;
}
std::string Store(const std::string& name, const std::string& pcx) {
  return "GM\"" + name + "\"" + std::to_string(pcx.size()) + "\r\n" + pcx;
}

struct Counted {
  preview::Report report;
  int labels = 0;
  long long peakBytes = 0;  // allocated at the most during the render
};

// Renders without keeping the labels; each one goes to `look` when given.
Counted Render(const std::string& stream, const preview::Options& options = {},
               const std::function<void(const preview::Image&)>& look = {}) {
  Counted c;
  const long long before = allocated;
  peak = before;
  c.report = preview::Render(
      {reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()},
      [&](const preview::Image& image, const preview::LabelInfo&) {
        ++c.labels;
        if (look) look(image);
      },
      options);
  c.peakBytes = peak - before;
  return c;
}

struct Bound {
  const char* what;
  std::string stream;
  std::function<void(preview::Options&)> limit;  // the bound made small, where it is large
  int line;                                      // of the warning
  const char* words;                             // in it
  int labels;                                    // drawn
  long long notDrawn;
};

TEST(PreviewBounds, EachBoundMetIsAWarningAndNothingMoreIsDrawn) {
  const std::string form = "FS\"f\"\r\n" + Repeat("LO0,0,1,1\r\n", 100000) + "FE\r\nFR\"f\"\r\n";
  const std::string recalled = "FS\"g\"\r\nGW0,0,1024,1024" + std::string(1 << 20, '\xFF') +
                               "\r\nFE\r\n" + Repeat("FR\"g\"\r\n", 300);
  std::string graphics;
  for (int i = 0; i < 5; ++i) graphics += Store("g" + std::to_string(i), Pcx(4096, 4096, 512));
  // A placed graphic keeps its room when it is deleted.
  const std::string placed =
      Repeat(Store("g", Pcx(4096, 4096, 512)) + "GG0,0,\"g\"\r\nGK\"g\"\r\n", 5);
  const auto none = [](preview::Options&) {};
  // clang-format off
  const Bound cases[] = {
      {"label sets", "q8\r\nQ8\r\nW5\r\nW2\r\n", [](preview::Options& o) { o.maxLabels = 3; },
       3, "at most 3 label sets are drawn", 3, 4},
      // 2^31 dots: 64 of the largest labels, not 1000 of them.
      {"dots of labels", kLargest + "W1000\r\n", none,
       3, "drawing stopped", 64, 936},
      // Exclusive-or lines over the whole label: the 1000 of them took 20 s.
      {"dots of fields", Repeat("LE0,0,832,1218\r\n", 1000) + "W1\r\n",
       [](preview::Options& o) { o.maxDots = 64 * kMiB; }, 1001, "needs more than 67108864 dots", 0, 1},
      {"dots at scale 16", "q832\r\nQ1218\r\nW10\r\n",
       [](preview::Options& o) { o.pixelsPerDot = 256; }, 3, "drawing stopped", 8, 2},
      {"bytes read", "q8\r\nQ8\r\nW1\r\nW1\r\n", [](preview::Options& o) { o.maxInput = 12; },
       4, "longer than 12 bytes: the rest is not read", 1, 0},
      {"fields in the buffer", Repeat("LO0,0,1,1\r\n", 100001) + "W1\r\n", none,
       100001, "holds at most 100000 fields", 1, 0},
      {"commands in forms", form, none, 100002, "forms hold at most 100000 commands", 0, 0},
      {"bytes recalled", recalled, none, 259, "more than 268435456 bytes; the rest are not run", 0, 0},
      // A PCX file starts with a line end: each graphic takes two lines.
      {"dots of stored graphics", graphics, none, 9, "more than the 0 left for stored graphics", 0, 0},
      {"dots of placed graphics", placed, none, 17, "more than the 0 left for stored graphics", 0, 0},
  };
  // clang-format on
  for (const Bound& b : cases) {
    SCOPED_TRACE(b.what);
    preview::Options options;
    b.limit(options);
    const Counted c = Render(b.stream, options);
    EXPECT_TRUE(HasNote(c.report.warnings, b.line, b.words)) << preview::FormatText(c.report);
    EXPECT_EQ(c.labels, b.labels);
    EXPECT_EQ(c.report.labelsNotDrawn, b.notDrawn);
  }
}

TEST(PreviewBounds, MemoryStaysWithinTheBoundsWhateverTheStreamAsks) {
  struct Case {
    const char* what;
    std::string stream;
    long long peak;  // bytes allocated at the most
  };
  // A text of font 5 at 24 x 24 across the largest label: a mask of 5.3 MB.
  const std::string bigText = "T0,0,0,5,24,24,N,\"WWWWWWWW\"\r\n";
  // A barcode of 7M dots.
  const std::string bigBars = "B0,0,0,1,20,40,2000,N,\"AAAAAAAAAAAAA\"\r\n";
  const Case cases[] = {
      // Each field kept its mask: 318 MB for 60 of them.
      {"masks kept", kLargest + Repeat(bigText, 60) + "W2\r\n", 96 * kMiB},
      {"barcode masks kept", kLargest + Repeat(bigBars, 20) + "W2\r\n", 96 * kMiB},
      // Rows of 65535 bytes of which one is drawn: 268 MB decoded for 32 KB.
      {"graphic rows", Store("g", Pcx(8, 4096, 65535)), 48 * kMiB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Counted r = Render(c.stream);
    EXPECT_TRUE(r.report.warnings.empty()) << preview::FormatText(r.report);
    EXPECT_LT(r.peakBytes, c.peak);
  }
}

TEST(PreviewBounds, AMaskWithoutRoomToBeKeptIsMadeAgainTheSame) {
  // Ten masks of 5.3 MB: with room for all of them, and with room for none.
  const std::string stream =
      kLargest + "C0,3,L,+1,\"c\"\r\n" +
      Repeat("T0,0,0,5,24,24,N,\"WXW\"\r\nB100,2000,1,1,3,6,400,B,\"ABC\"\r\n", 5) +
      "T0,4000,0,5,24,24,N,C0\r\nW3\r\n";
  std::vector<preview::Image> kept;
  preview::Options room;
  room.maxKeptMasks = std::size_t{1} << 30;
  const Counted all = Render(stream, room, [&](const preview::Image& i) { kept.push_back(i); });
  std::size_t n = 0;
  preview::Options none;
  none.maxKeptMasks = 0;
  const Counted again = Render(stream, none, [&](const preview::Image& i) {
    ASSERT_LT(n, kept.size());
    EXPECT_TRUE(i.ink == kept[n++].ink);
  });
  EXPECT_EQ(all.labels, 3);
  EXPECT_EQ(again.labels, 3);
  EXPECT_EQ(preview::FormatText(all.report), preview::FormatText(again.report));
}

// Glyphs are kept for every render of the process, but each render counts
// those it draws as made: its work, and so where it stops, follow from its
// stream alone.
TEST(PreviewBounds, AGlyphAnEarlierRenderMadeStillCountsAsMade) {
  // Two glyphs of font 5 cost 2 x 65536 dots and more, the label and the
  // field far less.
  const std::string stream = "q64\r\nQ48\r\nT0,0,0,5,1,1,N,\"AB\"\r\nW1\r\n";
  ASSERT_EQ(Render(stream).labels, 1);  // the glyphs made, and kept
  preview::Options tight;
  tight.maxDots = 100000;
  const Counted c = Render(stream, tight);
  EXPECT_EQ(c.labels, 0);
  EXPECT_TRUE(HasNote(c.report.warnings, 4, "drawing stopped")) << preview::FormatText(c.report);
}

}  // namespace
}  // namespace zvx::test
