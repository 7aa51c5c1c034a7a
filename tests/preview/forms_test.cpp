// Forms with variables and counters: successive labels carry the values the
// stream supplies, compared with labels whose texts are written out.
#include <gtest/gtest.h>

#include <string>

#include "support/capture.h"
#include "support/picture.h"
#include "support/same_bytes.h"
#include "zvxlab.h"

namespace zvx::test {
namespace {

class PreviewFormsTest : public CaptureTest {};

// The same label with the field texts written out.
preview::Image Literal(const std::string& to, const std::string& serial) {
  const Rendered r = RenderBytes("N\r\nq300\r\nQ100,24\r\nT10,10,0,2,1,1,N,\"" + to +
                                 "\"\r\nT10,40,0,2,1,1,R,\"" + serial + "\"\r\nW1\r\n");
  EXPECT_EQ(r.labels.size(), 1u);
  return r.labels.at(0);
}

TEST_F(PreviewFormsTest, RecalledFormsTakeTheValuesAndCountersStepPerLabelSet) {
  // The variable and counter as the builders write them (each on two lines,
  // the counter with an empty line after it) ...
  ASSERT_EQ(ZVX_DefineVariable(0, 8, 'L', "Name"), 0);
  ASSERT_EQ(ZVX_DefineCounter(0, 4, 'R', "+5", "Serial"), 0);
  const std::string builders = Sent();
  ASSERT_SAME_BYTES(builders, "V0,8,L\r\n\"Name\"\r\nC0,4,R,+5\r\n,\"Serial\"\r\n\r\n");
  // ... and in the one-line form of stored jobs, with fields that use them.
  const std::string fields = "T10,10,0,2,1,1,N,\"To: \"V00\r\nT10,40,0,2,1,1,R,C0\r\n";
  for (const std::string& definitions :
       {builders, std::string("V00,8,L,\"Name\"\r\nC0,4,R,+5,\"Serial\"\r\n")}) {
    const Rendered r =
        RenderBytes("FK\"shp\"\r\nFS\"shp\"\r\nN\r\nq300\r\nQ100,24\r\n" + definitions + fields +
                    "FE\r\nFR\"shp\"\r\n?\r\nALICE\r\n0010\r\nW3,2\r\n"
                    "FR\"shp\"\r\n?\r\nBOB\r\n7\r\nW1\r\n");
    EXPECT_TRUE(r.report.warnings.empty()) << preview::FormatText(r.report);
    ASSERT_EQ(r.labels.size(), 4u);
    EXPECT_EQ(r.report.labels[0].copies, 2);
    EXPECT_SAME_BYTES(r.labels[0].ink, Literal("To: ALICE   ", "0010").ink);
    EXPECT_SAME_BYTES(r.labels[1].ink, Literal("To: ALICE   ", "0015").ink);
    EXPECT_SAME_BYTES(r.labels[2].ink, Literal("To: ALICE   ", "0020").ink);
    EXPECT_SAME_BYTES(r.labels[3].ink, Literal("To: BOB     ", "   7").ink);
  }
}

TEST(PreviewForms, CountersStepTheNumberTheirValueEndsIn) {
  struct Step {
    const char* length;
    const char* step;
    const char* start;
    const char* third;  // the value on the third label
  };
  const Step steps[] = {{"40", "+1", "0009", "0011"},
                        {"40", "-3", "A07", "A01"},
                        {"40", "-5", "B3", "B0"},  // never below zero
                        {"40", "+7", "99999999999999999999998", "100000000000000000000012"},
                        {"40", "+2", "LOT", "LOT"},
                        // A carry widens the number only within the counter's length.
                        {"2", "+1", "98", "00"},
                        {"3", "+1", "98", "100"},
                        {"3", "+1", "X98", "X00"},
                        // A start longer than the counter is cut to its length first.
                        {"3", "+1", "12345", "125"},
                        {"2", "+5", "0987", "19"}};
  const std::string label = "N\r\nq900\r\nQ40,24\r\n";
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.start) + " in " + s.length);
    const Rendered counted =
        RenderBytes(label + "C0," + s.length + ",N," + s.step +
                    ",\"c\"\r\nT0,0,0,1,1,1,N,C0\r\n?\r\n" + s.start + "\r\nW3\r\n");
    const Rendered written = RenderBytes(label + "T0,0,0,1,1,1,N,\"" + s.third + "\"\r\nW1\r\n");
    ASSERT_EQ(counted.labels.size(), 3u);
    EXPECT_SAME_BYTES(counted.labels[2].ink, written.labels.at(0).ink);
    EXPECT_EQ(HasNote(counted.report.warnings, 7, "longer than the counter"),
              std::string(s.start).size() > std::stoul(s.length))
        << preview::FormatText(counted.report);
  }
}

TEST(PreviewForms, ListingsAndDeletionsFollowTheStore) {
  const Rendered r = RenderBytes(
      "FS\"a\"\r\nFE\r\nFS\"b\"\r\nFE\r\nFK\"a\"\r\nFI\r\nFK\"*\"\r\nFI\r\nFR\"b\"\r\n");
  ASSERT_EQ(r.report.listings.size(), 2u);
  EXPECT_EQ(r.report.listings[0].text, "stored forms: \"b\"");
  EXPECT_EQ(r.report.listings[1].text, "stored forms:");
  EXPECT_TRUE(HasNote(r.report.warnings, 9, "no form \"b\""));
}

}  // namespace
}  // namespace zvx::test
