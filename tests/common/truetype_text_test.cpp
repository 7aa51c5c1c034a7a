// ZVX_DrawTextTrueTypeW: the bitmap's layout, the font it asks for, every
// failure, and the stored image itself, decoded and compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "fault/fault.h"
#include "support/capture.h"
#include "support/same_bytes.h"
#include "support/text_call.h"
#include "transport/send.h"
#include "zvxlab.h"

namespace zvx {
namespace {

namespace fs = std::filesystem;
using os::TextOp;
using test::TextArgs;
using test::TextOutcome;

class TrueTypeTest : public test::CaptureTest {
 protected:
  // With `faults`, also what the call left alive (counted before Sent(),
  // which may reopen the port).
  TextOutcome Run(const TextArgs& a, const os::FaultInjector* faults = nullptr) {
    const int result = test::DrawText(a);
    const int recorded = GetErrState();
    const int blocks = faults ? faults->LiveBlocks() : 0;
    const int handles = faults ? faults->LiveHandles() : 0;
    TextOutcome o = test::Outcome(result, recorded, Sent());
    o.liveBlocks = blocks;
    o.liveHandles = handles;
    return o;
  }
  // A successful call: GK, GM with a valid PCX, GG with x, y.
  test::Image Stored(const TextArgs& a) {
    const TextOutcome o = Run(a);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.registerValue, 0);
    EXPECT_TRUE(o.image) << o.error;
    EXPECT_FALSE(FileLeft());
    if (!o.image) return {};
    EXPECT_EQ(o.graphic->deleted, a.name);
    EXPECT_EQ(o.graphic->downloaded, a.name);
    EXPECT_TRUE(o.graphic->placed);
    EXPECT_EQ(o.graphic->x, a.x);
    EXPECT_EQ(o.graphic->y, a.y);
    EXPECT_EQ(o.graphic->placedName, a.name);
    return *o.image;
  }
  bool FileLeft() const { return test::LeftBehind(Dir(), {"PBuffi.txt"}); }
  // Saves an image for looking at when ZVX_TEST_IMAGES names a directory.
  static void Keep(const test::Image& image, const std::string& name) {
    if (const char* dir = std::getenv("ZVX_TEST_IMAGES")) {
      test::WritePbm(image, (fs::path(dir) / (name + ".pbm")).string());
    }
  }
};

TEST_F(TrueTypeTest, DirectionTableFromAForcedExtent) {
  const struct {
    int direction;
    int escapement;
    int width, height;  // of the bitmap
    int x, y;           // text origin
  } rows[] = {
      {0, 0, 128, 64, 0, 0},     {1, 0, 128, 64, 0, 0},       {5, 0, 128, 64, 0, 0},
      {2, 900, 64, 128, 0, 128}, {3, 1800, 128, 64, 128, 64}, {4, 2700, 64, 128, 64, 0},
  };
  for (const auto& r : rows) {
    os::FaultInjector text;
    text.ForceExtent(100, 37);
    TextArgs a;
    a.direction = r.direction;
    const TextOutcome o = Run(a);
    ASSERT_EQ(o.result, 0) << r.direction;
    ASSERT_EQ(text.Fonts().size(), 1u);
    EXPECT_EQ(text.Fonts()[0].escapement, r.escapement) << r.direction;
    const auto bitmaps = text.CallsOf(TextOp::kCreateBitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].a, r.width) << r.direction;
    EXPECT_EQ(bitmaps[0].b, r.height) << r.direction;
    const auto outs = text.CallsOf(TextOp::kTextOut);
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_EQ(outs[0].a, r.x) << r.direction;
    EXPECT_EQ(outs[0].b, r.y) << r.direction;
    ASSERT_TRUE(o.image) << o.error;
    EXPECT_EQ(o.image->width, r.width);
    EXPECT_EQ(o.image->height, r.height);
    EXPECT_GE(o.graphic->file.size(), 128 + 64u);
  }
}

TEST_F(TrueTypeTest, MultiplesOf32StayAsTheyAre) {
  const struct {
    int cx, cy, width, height;
  } rows[] = {{64, 32, 64, 32}, {65, 33, 96, 64}, {1, 1, 32, 32}};
  for (const auto& r : rows) {
    os::FaultInjector text;
    text.ForceExtent(r.cx, r.cy);
    ASSERT_EQ(Run({}).result, 0);
    const auto bitmaps = text.CallsOf(TextOp::kCreateBitmap);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].a, r.width) << r.cx;
    EXPECT_EQ(bitmaps[0].b, r.height) << r.cy;
  }
}

TEST_F(TrueTypeTest, TheFontAskedFor) {
  const struct {
    int weight;
    int expected;
  } weights[] = {{0, 400}, {-1, 400}, {700, 700}, {1, 1}};
  for (const auto& w : weights) {
    os::FaultInjector text;
    TextArgs a;
    a.height = -40;
    a.width = 17;
    a.face = "DejaVu Serif";
    a.weight = w.weight;
    a.italic = 1;
    a.underline = 2;
    a.strikeOut = 3;
    ASSERT_EQ(Run(a).result, 0);
    ASSERT_EQ(text.Fonts().size(), 1u);
    const os::FontSpec f = text.Fonts()[0];
    EXPECT_EQ(f.weight, w.expected) << w.weight;
    EXPECT_EQ(f.height, -40);
    EXPECT_EQ(f.width, 17);
    EXPECT_STREQ(f.face, "DejaVu Serif");
    EXPECT_EQ(f.orientation, 0);
    EXPECT_EQ(f.italic, 1u);
    EXPECT_EQ(f.underline, 2u);
    EXPECT_EQ(f.strikeOut, 3u);
    EXPECT_EQ(f.charSet, 1u);
    EXPECT_EQ(f.outPrecision, 4u);
    EXPECT_EQ(f.clipPrecision, 1u);
    EXPECT_EQ(f.quality, 2u);
    EXPECT_EQ(f.pitchAndFamily, 0u);
  }
}

TEST_F(TrueTypeTest, ReleasesEachObjectOnceInOrder) {
  os::FaultInjector text;
  ASSERT_EQ(Run({}).result, 0);
  EXPECT_EQ(text.LiveTextObjects(), 0);
  const os::Dc printer = text.CallsOf(TextOp::kCreateDC)[0].handle;
  const os::Dc memory = text.CallsOf(TextOp::kCreateCompatibleDC)[0].handle;
  const os::GdiObject font = text.CallsOf(TextOp::kCreateFont)[0].handle;
  const os::GdiObject bitmap = text.CallsOf(TextOp::kCreateBitmap)[0].handle;
  std::vector<std::intptr_t> released;
  for (const os::TextCall& c : text.TextCalls()) {
    if (c.op == TextOp::kDeleteDC || c.op == TextOp::kDeleteObject) released.push_back(c.handle);
  }
  EXPECT_EQ(released, (std::vector<std::intptr_t>{memory, font, printer, bitmap}));
  EXPECT_EQ(text.CallsOf(TextOp::kCreateDC)[0].text, "ZORVEX M-4471");
}

TEST_F(TrueTypeTest, TheSecondModelNameIsTriedNext) {
  os::FaultInjector text;
  text.Inject(TextOp::kCreateDC, 1);
  const TextOutcome o = Run({});
  const auto dcs = text.CallsOf(TextOp::kCreateDC);
  ASSERT_EQ(dcs.size(), 2u);
  EXPECT_EQ(dcs[0].text, "ZORVEX M-4471");
  EXPECT_EQ(dcs[1].text, "ZORVEX M-5583");
#if defined(_WIN32)
  // The test prefix installs a printer under the first model name only.
  EXPECT_EQ(o.result, -3081);
#else
  EXPECT_EQ(o.result, 0);
  EXPECT_TRUE(o.image) << o.error;
#endif
  EXPECT_EQ(text.LiveTextObjects(), 0);
}

TEST_F(TrueTypeTest, TheStockFontStandsInForAFontThatCannotBeMade) {
  os::FaultInjector text;
  text.Inject(TextOp::kCreateFont, 1);
  EXPECT_GT(Stored({}).InkCount(), 0);
  EXPECT_EQ(text.CallsOf(TextOp::kStockFont).size(), 1u);
  EXPECT_EQ(text.LiveTextObjects(), 0);
}

// Every failure of a resource step, found by a fault sweep over the text
// table's objects and the memory and file of the writer: its code, recorded,
// nothing sent, nothing left. A text step may fail once and be stood in for
// (a second printer model, the stock font), so such a run may succeed; a step
// without a row must end in 0 or a code of its own, recorded.
TEST_F(TrueTypeTest, EveryResourceFailureRecordsItsCodeSendsNothingAndLeaksNothing) {
  const struct {
    const char* what;
    os::SweepOp op;
    int nth;
    bool persistent;  // the row holds only when the step fails from then on
    int code;
  } rows[] = {
      {"no printer under either model name", TextOp::kCreateDC, 1, true, -3081},
      {"no measurement", TextOp::kGetTextExtent, 1, false, -3081},
      {"no bitmap", TextOp::kCreateBitmap, 1, false, -3082},
      {"no memory device context", TextOp::kCreateCompatibleDC, 1, false, -3081},
      {"no pixel buffer", os::Op::kAlloc, 1, false, -3082},
      {"the writer's header block", os::Op::kAlloc, 2, false, -3075},
      {"the writer's file", os::Op::kOpenFile, 1, false, -3078},
      {"the writer's row buffer", os::Op::kAlloc, 3, false, -3076},
  };
  std::set<std::string> seen;
  os::SweepFaults(
      {TextOp::kCreateFont, TextOp::kCreateDC, TextOp::kGetTextExtent, TextOp::kCreateBitmap,
       TextOp::kCreateCompatibleDC, os::Op::kAlloc, os::Op::kOpenFile},
      [] {
        transport::Record(-1);
        return test::DrawText({});
      },
      [&](const os::FaultPoint& p, int result, os::FaultInjector& faults) {
        const std::string where = p.Describe();
        const int recorded = GetErrState();
        const int blocks = faults.LiveBlocks();
        const int handles = faults.LiveHandles();
        const int objects = faults.LiveTextObjects();
        faults.Clear();
        const std::string sent = Sent();
        if (!p.fired) return;
        bool listed = false;
        for (const auto& row : rows) {
          const bool same = row.op.text ? p.Is(row.op.textOp, row.nth) : p.Is(row.op.op, row.nth);
          if (!same || (row.persistent && !p.persistent)) continue;
          listed = true;
          seen.insert(row.what);
          EXPECT_EQ(result, row.code) << row.what << ", " << where;
          EXPECT_EQ(sent.size(), 0u) << row.what << ", " << where;
        }
        if (!listed) {
          EXPECT_LE(result, 0) << where;
        }
        // After a stored image, a placement that failed leaves its own code.
        const bool placementFailed = result == 0 && recorded <= -3028 && recorded >= -3030;
        if (!placementFailed) {
          EXPECT_EQ(recorded, result) << where;
        }
        EXPECT_FALSE(FileLeft()) << where;
        EXPECT_EQ(objects, 0) << where;
        EXPECT_EQ(blocks, 0) << where;
        EXPECT_EQ(handles, 0) << where;
      });
  EXPECT_EQ(seen.size(), std::size(rows));
}

TEST_F(TrueTypeTest, AFailedPlacementLeavesItsCodeAndReturnsZero) {
  os::FaultInjector faults;
  // Sends: GK, the GM header, one block of the file, then GG, which is
  // cancelled before a byte of it goes.
  faults.Inject(os::Op::kWriteFile, 4, {.hook = [] { transport::RequestAbort(); }});
  const TextOutcome o = Run({});
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.registerValue, -3030);
  ASSERT_TRUE(o.image) << o.error;
  EXPECT_FALSE(o.graphic->placed);
  EXPECT_FALSE(FileLeft());
}

class TrueTypeClosedTest : public test::TempDirTest {};

TEST_F(TrueTypeClosedTest, NoPortNoFontNoFileRegisterUnchanged) {
  os::FaultInjector text;
  transport::Record(-5);
  EXPECT_EQ(test::DrawText({}), -3216);
  EXPECT_EQ(GetErrState(), -5);
  EXPECT_TRUE(text.TextCalls().empty());
  EXPECT_TRUE(fs::is_empty(fs::current_path()));
}

// ---- the image ----------------------------------------------------------------

TEST_F(TrueTypeTest, InkInsideTheTextsExtentOnly) {
  os::FaultInjector text;
  const test::Image image = Stored({});
  const auto measured = text.CallsOf(TextOp::kGetTextExtent);
  ASSERT_EQ(measured.size(), 1u);
  const int cx = measured[0].a;
  const int cy = measured[0].b;
  EXPECT_EQ(cy, 48);  // a positive height is the cell height
  EXPECT_EQ(image.width, (cx + 31) / 32 * 32);
  EXPECT_EQ(image.height, 64);
  EXPECT_GT(image.InkCount(), 300);
  EXPECT_EQ(image.InkIn(cx, 0, image.width, image.height), 0);
  EXPECT_EQ(image.InkIn(0, cy, image.width, image.height), 0);
}

TEST_F(TrueTypeTest, FourDirectionsAreTurnsOfTheSameText) {
  test::Image images[5];
  for (int d : {0, 2, 3, 4}) {
    TextArgs a;
    a.direction = d;
    a.text = "Label 42 Wp";
    images[d] = Stored(a);
    Keep(images[d], "direction" + std::to_string(d));
  }
  const int ink = images[0].InkCount();
  ASSERT_GT(ink, 300);
  // The same glyphs, turned; a rasterizer that turns outlines may place a
  // few edge pixels differently (GDI: a handful in thousands).
  const struct {
    int direction;
    test::Image expected;
  } turns[] = {{3, test::Rotate180(images[0])},
               {2, test::RotateCounterClockwise(images[0])},
               {4, test::RotateClockwise(images[0])}};
  for (const auto& t : turns) {
    const int differences = test::Differences(images[t.direction], t.expected);
    EXPECT_GE(differences, 0) << t.direction;
    EXPECT_LE(differences, ink / 100) << t.direction;
  }
}

TEST_F(TrueTypeTest, UnderlineAndStrikeOutAddARowOfInk) {
  os::FaultInjector text;
  const test::Image plain = Stored({});
  const int cx = text.CallsOf(TextOp::kGetTextExtent)[0].a;
  EXPECT_EQ(plain.SolidRows(0, cx, 0.98), 0);
  for (bool strike : {false, true}) {
    TextArgs a;
    (strike ? a.strikeOut : a.underline) = 1;
    const test::Image lined = Stored(a);
    EXPECT_GE(lined.SolidRows(0, cx, 0.98), 1) << strike;
    EXPECT_GT(lined.InkCount(), plain.InkCount()) << strike;
  }
}

TEST_F(TrueTypeTest, BoldAndItalicChangeTheGlyphs) {
  const test::Image plain = Stored({});
  TextArgs bold;
  bold.weight = 700;
  EXPECT_GT(Stored(bold).InkCount(), plain.InkCount() * 11 / 10);
  TextArgs italic;
  italic.italic = 1;
  const test::Image slanted = Stored(italic);
  EXPECT_NE(test::Differences(slanted, plain), 0);
}

// Linux: texts are UTF-8 here (on Windows they are in the ANSI code page).
#if !defined(_WIN32)
TEST_F(TrueTypeTest, CharactersTheFaceLacksComeFromAnotherFont) {
  TextArgs a;
  a.text = "\xE4\xB8\xAD";  // U+4E2D in UTF-8
  const test::Image zhong = Stored(a);
  a.text = "\xE6\x96\x87";  // U+6587
  const test::Image wen = Stored(a);
  // Missing glyphs would be the same box twice.
  EXPECT_GT(zhong.InkCount(), 100);
  const int differences = test::Differences(zhong, wen);
  EXPECT_TRUE(differences < 0 || differences > 100) << differences;
}
#endif

// ---- bad input ------------------------------------------------------------------

TEST_F(TrueTypeTest, BadInputEndsWithACodeOrACorrectImage) {
  const std::string longText(10000, 'W');
  const struct {
    const char* what;
    TextArgs args;
    bool imageExpected;
  } cases[] = {
      {"unknown face", {.face = "No Such Face 123"}, true},
      {"empty face", {.face = ""}, true},
      {"null face", {.face = nullptr}, true},
      {"height 0", {.height = 0}, true},
      {"negative height", {.height = -40}, true},
      {"height 1", {.height = 1}, false},
      {"width 10000", {.width = 10000}, false},
      {"10000 characters", {.text = longText.c_str()}, false},
      {"invalid bytes", {.text = "A\xFF\xFE\xC3"}, true},
      {"name with a line break", {.name = "a\r\nN"}, false},
      {"null name", {.name = nullptr}, false},
  };
  for (const auto& c : cases) {
    os::FaultInjector faults;
    os::FaultInjector text;
    const TextOutcome o = Run(c.args, &faults);
    EXPECT_LE(o.result, 0) << c.what;
    if (c.imageExpected) {
      EXPECT_EQ(o.result, 0) << c.what;
    }
    if (o.result == 0 && !o.sent.empty()) {
      EXPECT_TRUE(o.image) << c.what << ": " << o.error;
      EXPECT_TRUE(o.graphic && o.graphic->placed) << c.what;
    } else if (o.result < 0) {
      EXPECT_EQ(o.registerValue, o.result) << c.what;
      EXPECT_FALSE(o.graphic && o.graphic->placed) << c.what;
    }
    EXPECT_FALSE(FileLeft()) << c.what;
    EXPECT_EQ(text.LiveTextObjects(), 0) << c.what;
    EXPECT_EQ(o.liveBlocks, 0) << c.what;
    EXPECT_EQ(o.liveHandles, 0) << c.what;
  }
}

TEST_F(TrueTypeTest, StoredNameOf17CharactersGetsTheDownloadsCode) {
  TextArgs a;
  a.name = "abcdefghijklmnopq";
  const TextOutcome o = Run(a);
  EXPECT_EQ(o.result, -3040);
  EXPECT_EQ(o.registerValue, -3040);
  EXPECT_SAME_BYTES(o.sent, "");
  EXPECT_FALSE(FileLeft());
}

TEST_F(TrueTypeTest, EmptyTextSendsNothing) {
  os::FaultInjector text;
  transport::Record(-1);
  for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
    TextArgs a;
    a.text = empty;
    const TextOutcome o = Run(a);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.registerValue, 0);
    EXPECT_SAME_BYTES(o.sent, "");
  }
  EXPECT_TRUE(text.CallsOf(TextOp::kCreateBitmap).empty());
  EXPECT_EQ(text.LiveTextObjects(), 0);
}

TEST_F(TrueTypeTest, ImageTooLargeForAPcxFileIsRefusedBeforeItIsMade) {
  os::FaultInjector text;
  text.ForceExtent(65537, 40);
  const TextOutcome o = Run({});
  EXPECT_EQ(o.result, -3079);
  EXPECT_EQ(o.registerValue, -3079);
  EXPECT_SAME_BYTES(o.sent, "");
  EXPECT_TRUE(text.CallsOf(TextOp::kCreateBitmap).empty());
  EXPECT_EQ(text.LiveTextObjects(), 0);
}

TEST_F(TrueTypeTest, TheLargestImageAPcxFileHoldsGetsAWholePixelBuffer) {
  // 65536 x 65536 pixels are 2^32 bits: 512 MB, more than a 32-bit count of
  // bits can hold. The writer's header block is refused, so nothing is encoded.
  os::FaultInjector faults;
  faults.Inject(os::Op::kAlloc, 2);
  os::FaultInjector text;
  text.ForceExtent(65536, 65536);
  const int result = test::DrawText({});
  // Where the platform cannot give the bitmap or the buffer: -3082.
  EXPECT_TRUE(result == -3075 || result == -3082) << result;
  for (TextOp op : {TextOp::kSetBitmapBits, TextOp::kGetBitmapBits}) {
    for (const os::TextCall& c : text.CallsOf(op)) EXPECT_EQ(c.a, 65536 / 8 * 65536);
  }
  EXPECT_EQ(faults.LiveBlocks(), 0);
  EXPECT_EQ(text.LiveTextObjects(), 0);
  faults.Clear();  // the header's refusal is not for a reopened port
  EXPECT_SAME_BYTES(Sent(), "");
  EXPECT_FALSE(FileLeft());
}

}  // namespace
}  // namespace zvx
