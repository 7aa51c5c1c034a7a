// The report of a render: what each line is taken for, in line order, and
// where a stream stops being read as labels at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/picture.h"

namespace zvx::test {
namespace {

const std::string kLabel = "N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nW1\r\n";

std::string Lines(const std::string& line, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += line + "\r\n";
  return s;
}

TEST(PreviewReport, StoredJobMarkersAreRecognisedWithTheirCopyCount) {
  const Rendered r =
      RenderBytes("#BD##CP#3\r\n" + kLabel + "#ED#\r\n#BD#\r\n#CP#1\r\n#BD##CP#\r\n");
  EXPECT_TRUE(r.report.warnings.empty()) << preview::FormatText(r.report);
  EXPECT_EQ(r.labels.size(), 1u);
  EXPECT_TRUE(HasNote(r.report.noEffect, 1, "#BD##CP#3 (stored job: 3 copies)"));
  EXPECT_TRUE(HasNote(r.report.noEffect, 7, "#ED# (end of the stored job)"));
  EXPECT_TRUE(HasNote(r.report.noEffect, 8, "#BD# (stored job)"));
  EXPECT_TRUE(HasNote(r.report.noEffect, 9, "#CP#1 (stored job: 1 copy)"));
  EXPECT_TRUE(HasNote(r.report.noEffect, 10, "#BD##CP# (stored job: no copy count)"));
  // What is no marker is an unknown command.
  for (const char* line : {"#BD#x", "#ED#3", "#CP#-2", "#CP#4x", "#BD##CP#7#ED#"}) {
    SCOPED_TRACE(line);
    const std::string bad = line;
    EXPECT_TRUE(
        HasNote(RenderBytes(bad + "\r\n").report.warnings, 1, "unknown command \"" + bad + "\""));
  }
}

TEST(PreviewReport, EachListIsInLineOrder) {
  // Lines 4 and 6 are noted when the label is drawn, after lines 5 and 7
  // are read; line 9 when the stream ends.
  const Rendered r = RenderBytes(
      "N\r\nq64\r\nQ32,24\r\nGG1,2,\"none\"\r\nZAP\r\nB0,0,0,1A,1,2,10,N,\"A\"\r\n"
      "T0,0,0,A,1,1,N,\"x\"\r\nW1\r\nFS\"f\"\r\n");
  const auto lines = [](const std::vector<preview::Note>& notes) {
    std::vector<int> out;
    out.reserve(notes.size());
    for (const preview::Note& n : notes) out.push_back(n.line);
    return out;
  };
  EXPECT_EQ(lines(r.report.warnings), (std::vector<int>{4, 5, 9})) << preview::FormatText(r.report);
  EXPECT_EQ(lines(r.report.approximations), (std::vector<int>{6, 7}));
}

TEST(PreviewReport, AWordOfNumbersFollowedByNoNumberIsAnUnknownCommand) {
  // clang-format off
  const struct {
    const char* line;
    const char* words;
  } cases[] = {
      {"Xerox",         "unknown command \"Xerox\""},
      {"X",             "unknown command \"X\""},
      {"Hello",         "unknown command \"Hello\""},
      {"The end",       "unknown command \"The end\""},
      {"Bye",           "unknown command \"Bye\""},
      {"X1,2,x,5,5",    "expected x1,y1,thickness,x2,y2"},  // a box with a bad value
      {"X-1,2,0,5,5",   "thickness"},
      {"H+",            "unknown command \"H+\""},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Rendered r = RenderBytes(std::string(c.line) + "\r\n");
    EXPECT_TRUE(HasNote(r.report.warnings, 1, c.words)) << preview::FormatText(r.report);
    EXPECT_TRUE(r.report.noEffect.empty());
  }
  // Darkness and speed with their numbers stay what they are.
  EXPECT_TRUE(HasNote(RenderBytes("H+8\r\nS-1\r\n").report.noEffect, 2, "print speed"));
}

TEST(PreviewReport, ThousandsOfUnknownLinesBeforeAnyLabelAreNoLabelStream) {
  // 1000 lines that are no command, and no label printed: the rest is not read.
  const Rendered garbage = RenderBytes(Lines("ZAP", 999) + Lines("%PDF-1.4 ???", 5000) + kLabel);
  EXPECT_TRUE(garbage.report.notALabelStream);
  EXPECT_TRUE(garbage.labels.empty());
  ASSERT_EQ(garbage.report.warnings.size(), 1001u);
  EXPECT_TRUE(HasNote(garbage.report.warnings, 1000, "not a label stream"));
  EXPECT_EQ(garbage.report.warnings.back().line, 1000);
  EXPECT_NE(preview::FormatJson(garbage.report).find("\"notALabelStream\": true"),
            std::string::npos);
  // One line fewer, or any label printed first, and every line is read.
  const Rendered fewer = RenderBytes(Lines("ZAP", 999) + kLabel);
  EXPECT_FALSE(fewer.report.notALabelStream);
  EXPECT_EQ(fewer.labels.size(), 1u);
  const Rendered after = RenderBytes(kLabel + Lines("ZAP", 5000));
  EXPECT_FALSE(after.report.notALabelStream);
  EXPECT_EQ(after.report.warnings.size(), 5000u);
  EXPECT_EQ(preview::FormatJson(after.report).find("notALabelStream"), std::string::npos);
}

}  // namespace
}  // namespace zvx::test
