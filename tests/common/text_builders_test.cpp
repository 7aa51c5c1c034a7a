// The text, barcode and PDF417 fields: fonts and the other checked fields,
// the 100-character and 2710-character limits, and texts that are empty,
// huge, null, hold quotes, bytes above 127 or line breaks.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "support/builder_cases.h"
#include "transport/send.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using namespace test;

// Checks the commands that draw text, barcodes and PDF417 symbols, both the bytes sent and the
// code returned on refusal. Three helpers fill in valid arguments, so that a case names just the
// field it is about; cases that need other fields call the library directly. Each command has one
// refusal code for all its fields: -3003 for text, -3009 for barcodes and -3250 for PDF417.
// Accepted texts go out between quotes with nothing escaped, which is why line breaks are refused
// while inner quotes pass.
int Text(char font, const char* text = "ABC") {
  return ZVX_DrawText(10, 20, 0, font, 1, 1, 'N', text);
}
// The fixed numbers differ from one another, so two fields swapped in the output would show:
// B1,2,3, then the type, then 4,5,6. The third is the rotation, at its highest accepted value.
int Barcode(const char* type, char readable, const char* data) {
  return ZVX_DrawBarcode(1, 2, 3, type, 4, 5, 6, readable, data);
}
// A valid symbol with every checked field at its lower bound.
int Pdf(const char* data, int s = 0, int c = 0, int x = 0, int y = 4, int t = 0, int o = 0) {
  // The sent order follows the argument order, with 11 and 12 going out as r and l between y and
  // t. The default for y is 4 because 3 is already refused.
  return ZVX_DrawBar2D_Pdf417(7, 8, 9, 10, s, c, x, y, 11, 12, t, o, data);
}
// What Pdf sends when only the data is given, up to and including the opening quote. A case adds
// its data, the closing quote and CR LF. It must change together with the numbers and defaults in
// Pdf.
const std::string kPdfHead = "b7,8,P,9,10,s0,c0,x0,y4,r11,l12,t0,o0,\"";

class TextBuildersTest : public BuilderTest {};

TEST_F(TextBuildersTest, TextFontsAsNumbersAndLetters) {
  // Fonts 1 to 5 are passed as the char values 1 to 5, not as digit characters, and are written as
  // digits; letters are written as themselves. Positions have no limits, so -1 and even INT_MIN go
  // out as given.
  ExpectSends({
      {"font 2", [] { return Text(2); }, "T10,20,0,2,1,1,N,\"ABC\"\r\n"},
      {"font 1", [] { return Text(1); }, "T10,20,0,1,1,1,N,\"ABC\"\r\n"},
      {"font 5", [] { return Text(5); }, "T10,20,0,5,1,1,N,\"ABC\"\r\n"},
      {"font A", [] { return Text('A'); }, "T10,20,0,A,1,1,N,\"ABC\"\r\n"},
      {"font Z", [] { return Text('Z'); }, "T10,20,0,Z,1,1,N,\"ABC\"\r\n"},
      {"font a", [] { return Text('a'); }, "T10,20,0,a,1,1,N,\"ABC\"\r\n"},
      {"every field", [] { return ZVX_DrawText(-1, 65536, 3, 3, 24, 24, 'R', "x"); },
       "T-1,65536,3,3,24,24,R,\"x\"\r\n"},
      {"extreme positions", [] { return ZVX_DrawText(INT_MIN, INT_MAX, 0, 'A', 1, 1, 'N', "x"); },
       "T-2147483648,2147483647,0,A,1,1,N,\"x\"\r\n"},
  });
}

TEST_F(TextBuildersTest, TextsSentUnchanged) {
  ExpectSends({
      {"empty", [] { return Text(1, ""); }, "T10,20,0,1,1,1,N,\"\"\r\n"},
      {"100 characters", [] { return Text(1, k100Chars.c_str()); },
       "T10,20,0,1,1,1,N,\"" + k100Chars + "\"\r\n"},
      {"inner quote", [] { return Text(1, "a\"b"); }, "T10,20,0,1,1,1,N,\"a\"b\"\r\n"},
      {"above 127", [] { return Text(1, kHighBytes.c_str()); },
       "T10,20,0,1,1,1,N,\"" + kHighBytes + "\"\r\n"},
      {"tab", [] { return Text(1, "a\tb"); }, "T10,20,0,1,1,1,N,\"a\tb\"\r\n"},
  });
}

TEST_F(TextBuildersTest, TextRejections) {
  auto arg = [](int rotation, int h, int v, char style) {
    // Captures by value, since the parameters of arg are gone by the time the case runs.
    return [=] { return ZVX_DrawText(0, 0, rotation, 'A', h, v, style, "x"); };
  };
  // The digit '1' has the value 49 and is no font, although the value 1 is. Likewise 'a' is
  // accepted but 'b' is not. The byte 0xC1 is 'A' with the top bit set (0xC1 - 0x80 = 0x41), so a
  // check that dropped that bit would wrongly accept it.
  ExpectRefusals({
      {"font digit 1", [] { return Text('1'); }, -3003},
      {"font b", [] { return Text('b'); }, -3003},
      {"font 0", [] { return Text(0); }, -3003},
      {"font 6", [] { return Text(6); }, -3003},
      {"font above 127", [] { return Text('\xC1'); }, -3003},
      {"rotation 4", arg(4, 1, 1, 'N'), -3003},
      {"rotation -1", arg(-1, 1, 1, 'N'), -3003},
      {"h 0", arg(0, 0, 1, 'N'), -3003},
      {"h 25", arg(0, 25, 1, 'N'), -3003},
      {"v 0", arg(0, 1, 0, 'N'), -3003},
      {"v 25", arg(0, 1, 25, 'N'), -3003},
      {"style n", arg(0, 1, 1, 'n'), -3003},
      {"101 characters", [] { return Text(1, k101Chars.c_str()); }, -3003},
      {"100000 characters", [] { return Text(1, kHugeText.c_str()); }, -3003},
      {"null text", [] { return Text(1, nullptr); }, -3003},
      {"CR LF in text", [] { return Text(1, "A\"\r\nN\r\n"); }, -3003},
      {"LF in text", [] { return Text(1, "A\n"); }, -3003},
  });
}

// The command's fixed fields take 21 bytes around the barcode type, so a type
// of 10218 bytes fills the 10240-byte buffer but for its NUL.
const std::string kLongestType(10240 - 1 - 21, 'y');

TEST_F(TextBuildersTest, BarcodeTypeUnquotedAndDataQuoted) {
  // In the longest case 7 bytes precede the type and 14 follow it, which makes the 21. That count
  // holds only for one-digit numbers and one character of data; longer fields leave less room for
  // the type.
  ExpectSends({
      {"readable N", [] { return Barcode("128", 'N', "12345"); },
       "B1,2,3,128,4,5,6,N,\"12345\"\r\n"},
      {"readable B", [] { return Barcode("E30", 'B', "a\"b"); }, "B1,2,3,E30,4,5,6,B,\"a\"b\"\r\n"},
      {"empty type and data", [] { return Barcode("", 'N', ""); }, "B1,2,3,,4,5,6,N,\"\"\r\n"},
      {"100-character data", [] { return Barcode("3", 'N', k100Chars.c_str()); },
       "B1,2,3,3,4,5,6,N,\"" + k100Chars + "\"\r\n"},
      {"type above 127", [] { return Barcode(kHighBytes.c_str(), 'N', "d"); },
       "B1,2,3," + kHighBytes + ",4,5,6,N,\"d\"\r\n"},
      {"longest type that fits",
       [] { return ZVX_DrawBarcode(0, 0, 0, kLongestType.c_str(), 0, 0, 0, 'N', "D"); },
       "B0,0,0," + kLongestType + ",0,0,0,N,\"D\"\r\n"},
  });
}

TEST_F(TextBuildersTest, BarcodeRejections) {
  // Static, so that a lambda without captures can use it. At 10219 bytes the command comes to
  // 10240, leaving no room for the NUL.
  static const std::string tooLong = kLongestType + "y";
  ExpectRefusals({
      {"readable R", [] { return Barcode("128", 'R', "1"); }, -3009},
      {"readable n", [] { return Barcode("128", 'n', "1"); }, -3009},
      {"rotation 4", [] { return ZVX_DrawBarcode(0, 0, 4, "128", 0, 0, 0, 'N', "1"); }, -3009},
      {"101-character data", [] { return Barcode("128", 'N', k101Chars.c_str()); }, -3009},
      {"null data", [] { return Barcode("128", 'N', nullptr); }, -3009},
      {"null type", [] { return Barcode(nullptr, 'N', "1"); }, -3009},
      {"CR in data", [] { return Barcode("128", 'N', "1\r"); }, -3009},
      {"LF in type", [] { return Barcode("128\nN", 'N', "1"); }, -3009},
      {"type one byte too long",
       [] { return ZVX_DrawBarcode(0, 0, 0, tooLong.c_str(), 0, 0, 0, 'N', "D"); }, -3009},
      {"100000-character type", [] { return Barcode(kHugeText.c_str(), 'N', "1"); }, -3009},
  });
}

TEST_F(TextBuildersTest, Pdf417Sends) {
  // The longest data accepted. It is an ordinary local, so its case captures it by reference and
  // has to run before this test returns.
  const std::string d2710(2710, 'p');
  ExpectSends({
      {"lower bounds", [] { return Pdf("DATA"); }, kPdfHead + "DATA\"\r\n"},
      {"upper bounds",
       [] { return ZVX_DrawBar2D_Pdf417(0, 0, 0, 0, 8, 1, 8, 99, 0, 0, 1, 3, "x"); },
       "b0,0,P,0,0,s8,c1,x8,y99,r0,l0,t1,o3,\"x\"\r\n"},
      {"negative r and l",
       [] { return ZVX_DrawBar2D_Pdf417(-1, -2, -3, -4, 1, 0, 2, 5, -5, -6, 0, 2, "q"); },
       "b-1,-2,P,-3,-4,s1,c0,x2,y5,r-5,l-6,t0,o2,\"q\"\r\n"},
      {"extreme numbers",
       [] {
         // INT_MIN takes 11 characters, the longest a 32-bit int can need, and here it goes into
         // fields that have no range check.
         return ZVX_DrawBar2D_Pdf417(INT_MIN, INT_MAX, 10, 9, 0, 0, 0, 4, INT_MIN, 100, 0, 0, "q");
       },
       "b-2147483648,2147483647,P,10,9,s0,c0,x0,y4,r-2147483648,l100,t0,o0,\"q\"\r\n"},
      {"2710 characters", [&] { return Pdf(d2710.c_str()); }, kPdfHead + d2710 + "\"\r\n"},
      {"inner quote", [] { return Pdf("a\"b"); }, kPdfHead + "a\"b\"\r\n"},
      {"above 127", [] { return Pdf(kHighBytes.c_str()); }, kPdfHead + kHighBytes + "\"\r\n"},
      {"empty", [] { return Pdf(""); }, kPdfHead + "\"\r\n"},
  });
}

TEST_F(TextBuildersTest, Pdf417Rejections) {
  static const std::string d2711(2711, 'p');
  // Each field case puts a single field one step outside its range. Arguments after the data are
  // s, c, x, y, t, o, so reaching t or o means repeating y as 4; a 0 there would be refused itself
  // and hide the field meant.
  ExpectRefusals({
      {"c 2", [] { return Pdf("d", 0, 2); }, -3250},
      {"c -1", [] { return Pdf("d", 0, -1); }, -3250},
      {"o 4", [] { return Pdf("d", 0, 0, 0, 4, 0, 4); }, -3250},
      {"x 9", [] { return Pdf("d", 0, 0, 9); }, -3250},
      {"y 3", [] { return Pdf("d", 0, 0, 0, 3); }, -3250},
      {"y 100", [] { return Pdf("d", 0, 0, 0, 100); }, -3250},
      {"s 9", [] { return Pdf("d", 9); }, -3250},
      {"t 2", [] { return Pdf("d", 0, 0, 0, 4, 2); }, -3250},
      {"2711 characters", [] { return Pdf(d2711.c_str()); }, -3250},
      {"100000 characters", [] { return Pdf(kHugeText.c_str()); }, -3250},
      {"null data", [] { return Pdf(nullptr); }, -3250},
      {"CR LF in data", [] { return Pdf("A\"\r\nN\r\n"); }, -3250},
  });
}

}  // namespace
}  // namespace zvx
