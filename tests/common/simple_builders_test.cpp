// The simple setup, layout and control builders: their bytes, their
// validation codes, and the arguments they adjust instead of rejecting.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/builder_cases.h"
#include "transport/send.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using test::BuilderTest;
using test::RefuseCase;
using test::SendCase;

// Runs the simple builders through tables whose rows hold a label, a call and the expected bytes
// or code, and hands them to the fixture to check. Arguments outside a range meet one of three
// fates: some are replaced by a default and sent, some are refused with a recorded code, and bad
// label heights just send nothing, which is why those rows stand among the sends. The banner is
// matched by pattern instead, since its text is partly free. This constant and the next are
// negative numbers as an unsigned parameter receives them, that is, as very large values.
constexpr unsigned kMinusOne = static_cast<unsigned>(-1);
// With a 32-bit unsigned this is 4294967293, so CutPage finds it above 999 and uses 1, just as it
// does for 1000.
constexpr unsigned kMinusThree = static_cast<unsigned>(-3);

class SimpleBuildersTest : public BuilderTest {};

// One ordinary call per builder, with mostly distinct arguments so that swapped fields would show
// in the bytes. DrawRectangle takes the two ends of int instead, to check that the sign and all
// ten digits are printed; the lowest is written as -2147483647 - 1 because 2147483648 does not fit
// an int.
TEST_F(SimpleBuildersTest, EachBuilderSendsItsCommand) {
  ExpectSends({
      {"SetDarkness", [] { return ZVX_SetDarkness(7); }, "H7\r\n"},
      {"SetPrintSpeed", [] { return ZVX_SetPrintSpeed(3); }, "S3\r\n"},
      {"SetPrinterState", [] { return ZVX_SetPrinterState('D'); }, "OD\r\n"},
      {"SetDirection", [] { return ZVX_SetDirection('T'); }, "ZT\r\n"},
      {"SetLabelHeight", [] { return ZVX_SetLabelHeight(400, 24); }, "Q400,24\r\n"},
      {"SetLabelWidth", [] { return ZVX_SetLabelWidth(832); }, "q832\r\n"},
      {"SetCoordinateOrigin", [] { return ZVX_SetCoordinateOrigin(-5, 0); }, "R-5,0\r\n"},
      {"DisableBackFeed", [] { return ZVX_DisableBackFeed(); }, "JB\r\n"},
      {"EnableBackFeed", [] { return ZVX_EnableBackFeed(-2); }, "JF-2\r\n"},
      {"DisableErrorReport", [] { return ZVX_DisableErrorReport(); }, "UN\r\n"},
      {"EnableErrorReport", [] { return ZVX_EnableErrorReport(); }, "US\r\n"},
      {"EnableFlASH", [] { return ZVX_EnableFlASH(); }, "ZN\r\n"},
      {"DisableFLASH", [] { return ZVX_DisableFLASH(); }, "ZS\r\n"},
      {"DrawLineXor", [] { return ZVX_DrawLineXor(1, -2, 3, 4); }, "LE1,-2,3,4\r\n"},
      {"DrawLineOr", [] { return ZVX_DrawLineOr(1, -2, 3, 4); }, "LE1,-2,3,4\r\n"},
      {"DrawWhiteLine", [] { return ZVX_DrawWhiteLine(5, 6, 7, 8); }, "LW5,6,7,8\r\n"},
      {"DrawDiagonal", [] { return ZVX_DrawDiagonal(1, 2, 3, 4, 5); }, "LS1,2,3,4,5\r\n"},
      {"DrawRectangle", [] { return ZVX_DrawRectangle(-2147483647 - 1, 2147483647, 0, 1, 2); },
       "X-2147483648,2147483647,0,1,2\r\n"},
      {"PrintLabel", [] { return ZVX_PrintLabel(2, 3); }, "W2,3\r\n"},
      {"PrintLabelAuto", [] { return ZVX_PrintLabelAuto(4, 5); }, "WA4,5\r\n"},
      {"CutPage", [] { return ZVX_CutPage(5); }, "#UM>CP  5\r\n"},
      {"PrintConfigunation", [] { return ZVX_PrintConfigunation(); }, "U\r\n"},
      {"Download", [] { return ZVX_Download(); }, "?\r\n"},
      {"Reset", [] { return ZVX_Reset(); }, "^@\r\n"},
      {"FeedBack", [] { return ZVX_FeedBack(); }, "^ee\r\n"},
      {"SoftFontList", [] { return ZVX_SoftFontList(); }, "EI\r\n"},
      {"SoftFontDel", [] { return ZVX_SoftFontDel('*'); }, "EK\"*\"\r\n"},
      {"FormList", [] { return ZVX_FormList(); }, "FI\r\n"},
      {"FormEnd", [] { return ZVX_FormEnd(); }, "FE\r\n"},
  });
}

TEST_F(SimpleBuildersTest, BannerNamesTheMakerAndTheLibraryToken) {
  // A marker no success would write: finding it afterwards shows that a successful GetInfo leaves
  // the register alone.
  transport::Record(-77);
  ASSERT_EQ(ZVX_GetInfo(), 0);
  EXPECT_EQ(GetErrState(), -77);
  const std::string banner = Sent();
  // Four lines: the first starts with the maker's name, the second contains it, the third is fixed
  // and the last may be any text that is not empty. The classes exclude CR and LF, so that no
  // group can run over into the next line.
  const std::regex lines(
      "(ZORVEX[^\r\n]*)\r\n([^\r\n]*ZORVEX[^\r\n]*)\r\nZVXLABJDLL,\r\n([^\r\n]+)\r\n");
  std::smatch m;
  // regex_match must cover the whole banner, so an extra line fails. `m` keeps iterators into
  // `banner`, which therefore has to be a named string that outlives it.
  ASSERT_TRUE(std::regex_match(banner, m, lines)) << banner;
  // Any year from 1900 to 2099 standing as a word of its own will do, so a new year in the banner
  // does not break the test; the version below is equally free.
  EXPECT_TRUE(std::regex_search(m[2].str(), std::regex("\\b(19|20)[0-9]{2}\\b"))) << m[2];
  EXPECT_TRUE(std::regex_search(m[2].str(), std::regex("[Vv]ersion [0-9]+\\.[0-9]+"))) << m[2];
}

// Values on and just past each limit. Darkness runs from 0 to 20, and anything else becomes 10.
// The second argument of PrintLabelAuto runs from 1 to 65535, the cut count from 1 to 999, and
// both fall back to 1. A height needs 1 to 65535 with a second value of 16 to 240. The cut count
// is padded with spaces to three places: 1 gets two, 42 gets one, 999 none.
TEST_F(SimpleBuildersTest, BoundariesThatPassOrAreAdjusted) {
  ExpectSends({
      {"darkness 0", [] { return ZVX_SetDarkness(0); }, "H0\r\n"},
      {"darkness 20", [] { return ZVX_SetDarkness(20); }, "H20\r\n"},
      {"darkness 21 as 10", [] { return ZVX_SetDarkness(21); }, "H10\r\n"},
      {"darkness -1 as 10", [] { return ZVX_SetDarkness(kMinusOne); }, "H10\r\n"},
      {"speed 0", [] { return ZVX_SetPrintSpeed(0); }, "S0\r\n"},
      {"speed 6", [] { return ZVX_SetPrintSpeed(6); }, "S6\r\n"},
      {"height 1,16", [] { return ZVX_SetLabelHeight(1, 16); }, "Q1,16\r\n"},
      {"height 65535,240", [] { return ZVX_SetLabelHeight(65535, 240); }, "Q65535,240\r\n"},
      {"height 100,10 sends nothing", [] { return ZVX_SetLabelHeight(100, 10); }, ""},
      {"height 100,241 sends nothing", [] { return ZVX_SetLabelHeight(100, 241); }, ""},
      {"height 0,16 sends nothing", [] { return ZVX_SetLabelHeight(0, 16); }, ""},
      {"height 65536,16 sends nothing", [] { return ZVX_SetLabelHeight(65536, 16); }, ""},
      {"height -1,16 sends nothing", [] { return ZVX_SetLabelHeight(kMinusOne, 16); }, ""},
      {"print 1,1", [] { return ZVX_PrintLabel(1, 1); }, "W1,1\r\n"},
      {"print 65535,65535", [] { return ZVX_PrintLabel(65535, 65535); }, "W65535,65535\r\n"},
      {"auto 3,0 as 3,1", [] { return ZVX_PrintLabelAuto(3, 0); }, "WA3,1\r\n"},
      {"auto 65535,65535", [] { return ZVX_PrintLabelAuto(65535, 65535); }, "WA65535,65535\r\n"},
      {"auto 3,65536 as 3,1", [] { return ZVX_PrintLabelAuto(3, 65536); }, "WA3,1\r\n"},
      {"auto 3,-1 as 3,1", [] { return ZVX_PrintLabelAuto(3, kMinusOne); }, "WA3,1\r\n"},
      {"cut 1", [] { return ZVX_CutPage(1); }, "#UM>CP  1\r\n"},
      {"cut 42", [] { return ZVX_CutPage(42); }, "#UM>CP 42\r\n"},
      {"cut 999", [] { return ZVX_CutPage(999); }, "#UM>CP999\r\n"},
      {"cut 0 as 1", [] { return ZVX_CutPage(0); }, "#UM>CP  1\r\n"},
      {"cut 1000 as 1", [] { return ZVX_CutPage(1000); }, "#UM>CP  1\r\n"},
      {"cut -3 as 1", [] { return ZVX_CutPage(kMinusThree); }, "#UM>CP  1\r\n"},
      {"state P", [] { return ZVX_SetPrinterState('P'); }, "OP\r\n"},
      {"state L", [] { return ZVX_SetPrinterState('L'); }, "OL\r\n"},
      {"state C", [] { return ZVX_SetPrinterState('C'); }, "OC\r\n"},
      {"state N", [] { return ZVX_SetPrinterState('N'); }, "ON\r\n"},
      {"direction B", [] { return ZVX_SetDirection('B'); }, "ZB\r\n"},
      {"soft font A", [] { return ZVX_SoftFontDel('A'); }, "EK\"A\"\r\n"},
      {"soft font Z", [] { return ZVX_SoftFontDel('Z'); }, "EK\"Z\"\r\n"},
  });
}

// PrintLabel refuses either argument outside 1 to 65535, but PrintLabelAuto refuses only its
// first, as its second is adjusted. The characters '@' and '[' are the ASCII neighbours of 'A' and
// 'Z'. The bytes 0xC1 and 0xC2 are 'A' and 'B' with the top bit set, so a check that looked at
// seven bits only would let them pass. The NUL state catches a search with strchr, which also
// finds the terminator of its list.
TEST_F(SimpleBuildersTest, RejectedArgumentsRecordTheCodeAndSendNothing) {
  ExpectRefusals({
      {"speed 7", [] { return ZVX_SetPrintSpeed(7); }, -3058},
      {"speed -1", [] { return ZVX_SetPrintSpeed(kMinusOne); }, -3058},
      {"state X", [] { return ZVX_SetPrinterState('X'); }, -3049},
      {"state p", [] { return ZVX_SetPrinterState('p'); }, -3049},
      {"state NUL", [] { return ZVX_SetPrinterState('\0'); }, -3049},
      {"direction t", [] { return ZVX_SetDirection('t'); }, -3069},
      {"direction above 127", [] { return ZVX_SetDirection('\xC2'); }, -3069},
      {"print 0,1", [] { return ZVX_PrintLabel(0, 1); }, -3051},
      {"print 1,0", [] { return ZVX_PrintLabel(1, 0); }, -3051},
      {"print 65536,1", [] { return ZVX_PrintLabel(65536, 1); }, -3051},
      {"print 1,65536", [] { return ZVX_PrintLabel(1, 65536); }, -3051},
      {"print -1,1", [] { return ZVX_PrintLabel(kMinusOne, 1); }, -3051},
      {"auto 0,5", [] { return ZVX_PrintLabelAuto(0, 5); }, -3053},
      {"auto 65536,5", [] { return ZVX_PrintLabelAuto(65536, 5); }, -3053},
      {"auto -1,5", [] { return ZVX_PrintLabelAuto(kMinusOne, 5); }, -3053},
      {"soft font a", [] { return ZVX_SoftFontDel('a'); }, -3015},
      {"soft font [", [] { return ZVX_SoftFontDel('['); }, -3015},
      {"soft font @", [] { return ZVX_SoftFontDel('@'); }, -3015},
      {"soft font above 127", [] { return ZVX_SoftFontDel('\xC1'); }, -3015},
  });
}

}  // namespace
}  // namespace zvx
