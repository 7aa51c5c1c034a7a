// The label check on a table of labels: each good one clean (its barcodes
// read back with zxing-cpp after the dot gain), each bad one failing
// exactly its check at its line; then the tool's exit statuses and JSON, and
// the README's example of it.
#include "preview/check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/capture.h"
#include "support/case_name.h"
#include "support/picture.h"
#include "support/tool_run.h"

namespace zvx::test {
namespace {

// A 400 x 200 dot label holding `fields` (from line 4), printed once.
std::string Label(const std::string& fields) {
  return "N\r\nq400\r\nQ200,24\r\n" + fields + "W1\r\n";
}

// The sample label of scripts/sample.sh, as samples/sample_label.c writes it.
const std::string kSample =
    "N\r\nQ400,24\r\nq832\r\nR0,0\r\nS4\r\nH12\r\nC0,6,L,+1\r\n,\"Serial\"\r\n\r\n"
    "T30,20,0,3,1,1,N,\"ZORVEX Logistics\"\r\nB34,70,0,1,2,4,80,B,\"SHIP-0042\"\r\n"
    "b520,70,P,240,160,s0,c0,x0,y6,r0,l0,t0,o0,\"TO:Dock 7;ORDER:42;QTY:12\"\r\n"
    "X10,10,4,810,380\r\nLE14,190,792,4\r\nW1,1\r\n";

// A full 4 x 6 inch label: a grid of texts, Code 128, Code 39, EAN-13 and
// PDF417 symbols, boxes and rules, none in another's way.
std::string DenseLabel() {
  std::string s = "N\r\nq832\r\nQ1218,24\r\n";
  for (int row = 0; row < 24; ++row)
    for (int col = 0; col < 3; ++col)
      s += "T" + std::to_string(20 + col * 270) + "," + std::to_string(10 + row * 22) +
           ",0,2,1,1,N,\"ITEM " + std::to_string(row * 3 + col) + " QTY 12\"\r\n";
  s += "LO10,540,812,3\r\nX10,550,4,822,1208\r\n";
  for (int i = 0; i < 4; ++i)
    s += "B40," + std::to_string(570 + i * 100) + ",0,1,2,4,60,B,\"PARCEL-" + std::to_string(i) +
         "\"\r\n";
  s += "B440,570,0,3,2,5,60,N,\"CODE39\"\r\nB440,670,0,E30,3,6,80,B,\"590123412345\"\r\n";
  s += "b440,800,P,360,200,x2,y6,\"SHIP TO: DOCK 7; ORDER 42; QTY 12; LOT 2027-01\"\r\n";
  s += "B780,1040,1,1,2,4,40,N,\"R90\"\r\nW1\r\n";
  return s;
}

// Barcodes turned a quarter, a half and three quarters, each clear of the
// edges and of one another.
const std::string kTurned = Label(
    "B120,30,1,1,2,4,60,N,\"T1\"\r\nB378,190,2,1,2,4,60,N,\"T2\"\r\nB200,175,3,3,2,5,40,N,"
    "\"T3\"\r\n");

struct LabelCase {
  const char* what;
  std::string stream;
  const char* check;  // the one check that fails, nullptr for a clean label
  int line;           // where it fails
};

const LabelCase kLabels[] = {
    {"sample label", kSample, nullptr, 0},
    {"dense label", DenseLabel(), nullptr, 0},
    {"text in a box", Label("X10,10,2,200,60\r\nT20,20,0,3,1,1,N,\"INSIDE\"\r\n"), nullptr, 0},
    {"barcodes turned every way", kTurned, nullptr, 0},
    {"printed bottom first",
     "ZB\r\n" + Label("T20,20,0,3,1,1,N,\"TOP\"\r\nB60,80,0,1,2,4,50,B,\"ZB-1\"\r\n"), nullptr, 0},
    {"Plessey is not read back but clean", Label("B60,40,0,L,2,5,60,N,\"1234\"\r\n"), nullptr, 0},

    {"text off the right edge", Label("T300,10,0,3,1,1,N,\"FAR TOO LONG\"\r\n"), "off-label", 4},
    {"line cut by the gap", Label("LO10,190,50,20\r\n"), "off-label", 4},
    {"barcode past the top", Label("B60,-10,0,1,2,4,50,N,\"UP\"\r\n"), "off-label", 4},
    {"quiet zone cut by the edge", Label("B10,50,0,1,2,4,50,N,\"AB\"\r\n"), "quiet-zone", 4},
    {"quiet zone inked by a line", Label("B50,50,0,1,2,4,50,N,\"AB\"\r\nLO35,40,4,80\r\n"),
     "quiet-zone", 4},
    {"turned quiet zone inked by a line", Label("B200,40,1,1,2,4,60,N,\"AB\"\r\nLO100,30,80,3\r\n"),
     "quiet-zone", 4},
    {"PDF417 quiet zone inked by a line",
     Label("b60,40,P,300,150,x2,y6,\"PDF\"\r\nLO57,40,2,40\r\n"), "quiet-zone", 4},
    {"text over a line", Label("T20,20,0,3,1,1,N,\"HELLO\"\r\nLO20,30,100,2\r\n"), "overlap", 4},
    {"exclusive-or line through the bars", Label("B50,50,0,1,2,4,50,N,\"AB\"\r\nLE60,70,40,4\r\n"),
     "overlap", 4},
    {"narrow element of 1 dot", Label("B50,50,0,1,1,2,50,N,\"AB\"\r\n"), "module-size", 4},
    {"Code 39 ratio 4 to 1", Label("B50,50,0,3,2,8,50,N,\"AB\"\r\n"), "module-size", 4},
    {"EAN 13 below 80 percent", Label("B50,30,0,E30,2,4,100,N,\"590123412345\"\r\n"), "module-size",
     4},
    {"PDF417 rows of 2 modules", Label("b60,40,P,300,150,x2,y4,\"PDF\"\r\n"), "module-size", 4},
    {"PDF417 larger than asked", Label("b60,20,P,60,30,x2,y6,\"THIS DATA NEEDS MORE ROOM\"\r\n"),
     "pdf417-fit", 4},
    {"readable line in the gap", Label("B50,130,0,1,2,4,60,B,\"AB\"\r\n"), "readable-line", 4},
    {"unknown command", Label("ZAP\r\nT20,20,0,3,1,1,N,\"OK\"\r\n"), "skipped", 4},
};

// Every barcode zxing-cpp finds in the picture; what it cannot read is
// not checked.
preview::ReadBackResult ReadWithZxing(const preview::Image& picture, const std::string& symbology) {
  preview::ReadBackResult r;
  r.checked = symbology != "Postnet" && symbology != "Plessey" && symbology != "MSI";
  const std::vector<Decoded> found = ReadBarcodes(picture);
  r.found = r.checked && !found.empty();
  if (r.found) r.text = found.front().text;
  return r;
}

preview::CheckReport CheckBytes(const std::string& stream) {
  preview::CheckOptions options;
  options.readBack = ReadWithZxing;
  return preview::Check({reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()},
                        options);
}

class LabelCheckTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelCheckTest, FailsExactlyItsCheck) {
  const LabelCase& c = GetParam();
  const preview::CheckReport report = CheckBytes(c.stream);
  ASSERT_EQ(report.report.labels.size(), 1u);
  const std::string all = preview::FormatText(report);
  std::set<std::string> failed;
  for (const preview::Finding& f : report.findings) {
    if (f.severity == preview::Severity::kAdvice) {
      // A good label's barcodes read back; only what zxing cannot read is left out.
      if (!c.check) {
        EXPECT_NE(f.text.find("not checked"), std::string::npos) << all;
      }
      continue;
    }
    failed.insert(f.check);
    EXPECT_EQ(f.line, c.line) << all;
  }
  if (!c.check) {
    EXPECT_TRUE(failed.empty()) << all;
    EXPECT_FALSE(report.Failed());
  } else {
    EXPECT_EQ(failed, std::set<std::string>{c.check}) << all;
    EXPECT_EQ(report.Failed(),
              std::string(c.check) != "readable-line" && std::string(c.check) != "skipped");
  }
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelCheckTest, ::testing::ValuesIn(kLabels),
                         NamedBy<&LabelCase::what>{});

// The check draws what the preview draws, and the renderer records only when asked.
TEST(LabelCheck, DrawsTheSamePicturesAsThePreview) {
  const std::string dense = DenseLabel();
  std::vector<preview::Image> checked;
  preview::CheckOptions options;
  preview::Check(
      {reinterpret_cast<const std::uint8_t*>(dense.data()), dense.size()}, options,
      [&](const preview::Image& image, const preview::LabelInfo&) { checked.push_back(image); });
  const Rendered rendered = RenderBytes(dense);
  ASSERT_EQ(checked.size(), 1u);
  ASSERT_EQ(rendered.labels.size(), 1u);
  EXPECT_EQ(checked[0].ink, rendered.labels[0].ink);
}

// Each label set is checked on its own: the field added after the first
// print fails on the second label only.
TEST(LabelCheck, ChecksEachLabelSet) {
  const preview::CheckReport report = CheckBytes(
      "N\r\nq400\r\nQ200,24\r\nT20,20,0,3,1,1,N,\"OK\"\r\nW1\r\n"
      "T390,60,0,3,1,1,N,\"OFF\"\r\nW1\r\n");
  ASSERT_EQ(report.report.labels.size(), 2u);
  ASSERT_EQ(report.findings.size(), 1u) << preview::FormatText(report);
  EXPECT_EQ(report.findings[0].label, 2);
  EXPECT_EQ(report.findings[0].line, 6);
  EXPECT_EQ(report.findings[0].check, "off-label");
}

// An EAN-13 module of 3 dots is 0.375 mm at 203 dpi, 0.254 mm at 300: below
// 80% of 0.33 mm there.
TEST(LabelCheck, ModuleSizesAreInThePrintersDots) {
  const std::string ean = Label("B50,30,0,E30,3,6,100,N,\"590123412345\"\r\n");
  for (const int dpi : {203, 300}) {
    SCOPED_TRACE(dpi);
    preview::CheckOptions options;
    options.render.dpi = dpi;
    const preview::CheckReport report =
        preview::Check({reinterpret_cast<const std::uint8_t*>(ean.data()), ean.size()}, options);
    std::set<std::string> failed;
    for (const preview::Finding& f : report.findings)
      if (f.severity == preview::Severity::kError) failed.insert(f.check);
    EXPECT_EQ(failed, dpi == 203 ? std::set<std::string>{} : std::set<std::string>{"module-size"})
        << preview::FormatText(report);
  }
}

using CheckToolTest = TempDirTest;

TEST_F(CheckToolTest, ExitStatusSaysWhatTheCheckFound) {
  WriteFileBytes("good.txt", kSample);
  WriteFileBytes("turned.txt", kTurned);
  WriteFileBytes("bad.txt", Label("B10,50,0,1,2,4,50,N,\"AB\"\r\n"));
  WriteFileBytes("warned.txt", Label("ZAP\r\n"));
  std::string out;
  std::string err;
  EXPECT_EQ(RunTool("check good.txt", &out), 0) << out;
  EXPECT_NE(out.find("passed: 0 errors, 0 warnings, 0 advice"), std::string::npos) << out;
  // Every symbol reads back, whichever way it is turned.
  EXPECT_EQ(RunTool("check turned.txt", &out), 0) << out;
  EXPECT_NE(out.find("passed: 0 errors, 0 warnings, 0 advice"), std::string::npos) << out;
  EXPECT_EQ(RunTool("check bad.txt", &out), 1) << out;
  EXPECT_NE(out.find("label 1, line 4, barcode Code 128: error quiet-zone: the quiet zone left of "
                     "the bars (20 dots) is cut by the label's edge"),
            std::string::npos)
      << out;
  EXPECT_EQ(RunTool("check warned.txt", &out), 0) << out;
  EXPECT_NE(out.find("line 4: warning skipped: unknown command \"ZAP\"; line skipped"),
            std::string::npos)
      << out;
  EXPECT_EQ(RunTool("check --strict warned.txt", &out), 1) << out;
  // Usage errors are 2, a job that cannot be read 3, in check and preview alike.
  EXPECT_EQ(RunTool("check", nullptr, &err), 2) << err;
  EXPECT_EQ(RunTool("check --no-such-option good.txt"), 2);
  EXPECT_EQ(RunTool("preview --strict good.txt"), 2);
  EXPECT_EQ(RunTool("check missing.txt", nullptr, &err), 3);
  EXPECT_NE(err.find("zvxlab check: cannot read missing.txt"), std::string::npos) << err;
  EXPECT_EQ(RunTool("check ."), 3);
  EXPECT_EQ(RunTool("check --help", &out), 0);
  EXPECT_NE(out.find("quiet-zone"), std::string::npos) << out;
}

TEST_F(CheckToolTest, JsonHoldsTheFindingsAndTheReport) {
  WriteFileBytes("bad.txt", Label("T20,20,0,3,1,1,N,\"HELLO\"\r\nLO20,30,100,2\r\nZAP\r\n"));
  std::string out;
  ASSERT_EQ(RunTool("check --json bad.txt", &out), 1);
  for (const char* member :
       {"\"passed\": false", "\"strict\": false", "\"errors\": 1", "\"warnings\": 1",
        "{\"label\": 1, \"line\": 4, \"field\": \"text\", \"symbology\": null, \"severity\": "
        "\"error\", \"check\": \"overlap\", \"text\": \"the line drawn by line 5 inks dots inside "
        "it\"}",
        "{\"label\": null, \"line\": 6, \"field\": null, \"symbology\": null, \"severity\": "
        "\"warning\", \"check\": \"skipped\"",
        "\"report\": {\n  \"labels\": ["})
    EXPECT_NE(out.find(member), std::string::npos) << member << "\n" << out;
}

// The block of README.md after "$ COMMAND", up to its closing fence.
std::string ReadmeBlock(const std::string& command) {
  const std::string readme = ReadFileBytes(std::filesystem::path(ZVX_SOURCE_DIR) / "README.md");
  const std::string start = "$ " + command + "\n";
  const std::size_t at = readme.find(start);
  if (at == std::string::npos) return "no block after \"$ " + command + "\"";
  const std::size_t from = at + start.size();
  return readme.substr(from, readme.find("```", from) - from);
}

// The README shows docs/check-example.txt, its picture and what the check
// prints: each as the tool makes it now.
TEST_F(CheckToolTest, ReadmeExampleIsWhatTheToolGives) {
  const std::string job = ZVX_SOURCE_DIR "/docs/check-example.txt";
  const std::string bytes = ReadFileBytes(job);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
            std::count(bytes.begin(), bytes.end(), '\r'))
      << "the job's lines end in CR LF";
  ASSERT_EQ(RunTool("preview " + job + " -o example.png"), 0);
  const preview::Image drawn = ReadPng("example.png");
  const preview::Image shown = ReadPng(ZVX_SOURCE_DIR "/docs/check-example.png");
  EXPECT_EQ(std::pair(shown.width, shown.height), std::pair(drawn.width, drawn.height));
  EXPECT_TRUE(shown.ink == drawn.ink) << "docs/check-example.png is not the preview of the job";

  std::string out;
  EXPECT_EQ(RunTool("check " + job, &out), 1);
  if (out.find("read-back: not run") != std::string::npos)
    GTEST_SKIP() << "the tool reads no barcode back, the README's tool does";
  EXPECT_EQ(out, ReadmeBlock("zvxlab check docs/check-example.txt"));
  EXPECT_EQ(RunTool("check --json " + job + " | grep overlap", &out), 0);
  EXPECT_EQ(out, ReadmeBlock("zvxlab check --json docs/check-example.txt | grep overlap"));
}

TEST_F(CheckToolTest, PreviewCheckPrintsTheCheckAfterTheReport) {
  WriteFileBytes("bad.txt", Label("B10,50,0,1,2,4,50,N,\"AB\"\r\n"));
  std::string out;
  ASSERT_EQ(RunTool("preview --check bad.txt", &out), 1);
  const auto report = out.find("labels: 1");
  const auto check = out.find("error quiet-zone");
  EXPECT_TRUE(report != std::string::npos && check != std::string::npos && report < check) << out;
  EXPECT_TRUE(std::filesystem::exists("label.png"));
  ASSERT_EQ(RunTool("preview --check --json bad.txt", &out), 1);
  EXPECT_EQ(out.rfind("{\n  \"passed\": false", 0), 0u) << out;
}

}  // namespace
}  // namespace zvx::test
