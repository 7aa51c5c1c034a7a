// Malformed and truncated streams: each ends with a warning that names the
// line and the reason, never with a crash or a hang.
#include <gtest/gtest.h>

#include <string>

#include "support/picture.h"

namespace zvx::test {
namespace {

struct Malformed {
  std::string stream;
  int line;
  const char* words;  // in the warning for that line
};

using namespace std::string_literals;

// A PCX header for 8 x 1000 dots whose rows claim 65535 bytes each.
std::string OverlongPcx() {
  std::string h(128, '\0');
  h[0] = 10;
  h[1] = 5;
  h[2] = 1;
  h[3] = 1;
  h[8] = 7;
  h[10] = static_cast<char>(999 & 0xFF);
  h[11] = static_cast<char>(999 >> 8);
  h[65] = 1;
  h[66] = h[67] = static_cast<char>(0xFF);
  return h + "\xC1\xFF"s;
}

TEST(PreviewMalformed, EachBadLineIsSkippedWithItsReason) {
  // clang-format off
  const Malformed cases[] = {
      {"N\r\nZ?\r\n",                                   2, "unknown command \"Z?\""},
      {"\x01\xFF\x00garbage\r\nN\r\n"s,                 1, "unknown command"},
      {"T10,10,0,3,1,1,N\r\n",                          1, "no data"},
      {"T10,10,0,3,1,1\r\n",                            1, "expected T x,y"},
      {"T10,10,7,3,1,1,N,\"x\"\r\n",                    1, "rotation"},
      {"T10,10,0,9,1,1,N,\"x\"\r\n",                    1, "font"},
      {"T10,10,0,3,0,1,N,\"x\"\r\n",                    1, "multipliers"},
      {"T1,1,0,3,1,1,N,\"no closing quote\r\n",         1, "not quoted"},
      {"B10,10,0,1,2,4,x,N,\"x\"\r\n",                  1, "expected B"},
      {"B10,10,0,ZZ,2,4,50,N,\"x\"\r\nW1\r\n",          1, "unknown barcode type"},
      {"B10,10,0,E30,2,4,50,N,\"12ab\"\r\nW1\r\n",      1, "marked box"},
      {"b10,10,P,100,100,s9,\"x\"\r\n",                 1, "out of range"},
      {"b10,10,Q,100,100,\"x\"\r\n",                    1, "expected bX,Y,P"},
      {"LE10,10,-5,4\r\n",                              1, "negative"},
      {"LO10,10,5\r\n",                                 1, "expected x,y,width,height"},
      {"X1,2,0,5,5\r\n",                                1, "thickness"},
      {"W0\r\n",                                        1, "each 1 to 65535"},
      {"W2147483647\r\n",                               1, "each 1 to 65535"},
      {"R5\r\n",                                        1, "expected R x,y"},
      {"N\r\nGW0,0,2,3\x00\x00"s,                       2, "announces 6 data bytes"},
      {"GM\"x\"500\r\n0123456789",                      1, "announces 500 bytes"},
      {"GM\"x\"10\r\n0123456789N\r\n",                  1, "not a PCX"},
      {"GM\"x\"130\r\n" + OverlongPcx(),                  1, "too short for its 1000 rows"},
      {"GG1,2,\"none\"\r\nW1\r\n",                      1, "no graphic \"none\""},
      {"FR\"none\"\r\n",                                1, "no form \"none\""},
      {"N\r\nFS\"f\"\r\nN\r\n",                         2, "has no FE"},
      {"FE\r\n",                                        1, "FE without FS"},
      {"FS\"a\"\r\nFR\"a\"\r\nFE\r\nFR\"a\"\r\n",       2, "recalls itself"},
      {"FS\"b\"\r\nFR\"a\"\r\nFE\r\nFS\"a\"\r\nFR\"b\"\r\nFE\r\nFR\"a\"\r\n", 2, "recalls itself"},
      {NestedForms(9),                                  0, "too deep"},
      {NestedForms(8),                                  0, "the rest are not run"},
      {"V00,8,L,\"n\"\r\nC0,3,L,+1,\"c\"\r\n?\r\nonly one\r\n", 3, "values of 1 fields"},
      {"V00,0,L,\"n\"\r\n",                             1, "length 1 to 99"},
      {"T1,1,0,3,1,1,N,V07\r\nW1\r\n",                  1, "V7 is not defined"},
      // Both splits of "11" fit: height 1 before "N", or height 11 to the end.
      {"GW0,0,1,11N\r\nN\r\nN\r\nNN",                   1, "read in 2 ways"},
  };
  // clang-format on
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.stream);
    const Rendered r = RenderBytes(c.stream);
    EXPECT_TRUE(HasNote(r.report.warnings, c.line, c.words)) << preview::FormatText(r.report);
  }
}

TEST(PreviewMalformed, EveryCutOfAGoodStreamEndsCleanly) {
  // Every prefix of a stream with each kind of command, binary parts included.
  const std::string good =
      "N\r\nq200\r\nQ100,24\r\nGW0,0,1,2\xF0\x0F"
      "FS\"f\"\r\nV00,4,L,\"v\"\r\nT1,1,0,1,1,1,N,V00\r\nFE\r\nFR\"f\"\r\n?\r\nab\r\n"
      "B1,30,0,1,1,2,20,B,\"A1\"\r\nb100,10,P,90,90,s0,c0,x0,y4,r0,l0,t0,o0,\"p\"\r\n"
      "LS1,1,2,50,60\r\nX0,0,2,199,99\r\nW2,1\r\n"s;
  for (std::size_t n = 0; n <= good.size(); ++n) {
    const Rendered r = RenderBytes(good.substr(0, n));
    EXPECT_LE(r.labels.size(), 2u);
  }
  const Rendered whole = RenderBytes(good);
  EXPECT_EQ(whole.labels.size(), 2u);
  EXPECT_TRUE(whole.report.warnings.empty()) << preview::FormatText(whole.report);
}

TEST(PreviewMalformed, HugeCountsAndSizesAreBounded) {
  // 65535 sets are counted, not all drawn; absurd sizes are cut to the label,
  // and only the characters that reach it are drawn.
  const Rendered r =
      RenderBytes("N\r\nq99999999\r\nQ-5,24\r\nT0,0,0,5,24,24,N,\"" + std::string(5000, 'W') +
                  "\"\r\nLO-2147483648,-2147483648,2147483647,2147483647\r\nW65535\r\n");
  EXPECT_EQ(r.labels.size(), 1000u);
  EXPECT_EQ(r.report.labelsNotDrawn, 65535 - 1000);
  EXPECT_EQ(r.labels[0].width, 4096);
  EXPECT_EQ(r.labels[0].height, 1);
}

}  // namespace
}  // namespace zvx::test
