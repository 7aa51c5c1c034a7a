// A mixed run (run by hand, not a test): every kind of call the library
// makes, valid and refused, into the capture file in the current directory
// (or the port ZVX_BENCH_PORT names, identity_port.h). Leaves "capture.bin"
// (the capture file's bytes) and "results.txt" (each call's result and the
// error register after it), so that two builds of the library can be
// compared byte for byte (bench/compare-capture.sh).
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "identity_port.h"
#include "zvxlab.h"

namespace {

void WriteFile(const char* path, const std::string& bytes) {
  // The temporary stream truncates an existing file and closes at the end of this statement, so
  // the file is complete before the next call opens it. Binary mode keeps line ends as given on
  // Windows.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A missing or empty file puts nothing into the stream, so the result is then an empty string
  // and no error is raised.
  bytes << in.rdbuf();
  return bytes.str();
}

// Bytes of every value, in a pattern that repeats only after 251 bytes.
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  // Byte 0 is 0, byte 1 is 7 and byte 37 is 259 % 256 = 3. The i / 251 term shifts later
  // stretches: byte 256 is (1792 + 1) % 256 = 1, not 0 again, so a block repeated or left out
  // shows in a comparison.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) % 256);
  return s;
}

// A 1-bit PCX image of 64 x 16 pixels: stripes, coded in runs.
std::string SmallPcx() {
  std::string h(128, '\0');
  // PCX header: manufacturer 10, version 5, run-length coding, 1 bit per pixel.
  h[0] = 10, h[1] = 5, h[2] = 1, h[3] = 1;
  // The largest x and y are inclusive, so 63 and 15 give 64 x 16 pixels. One plane of 64 / 8 = 8
  // bytes per row follows; the high bytes of these fields stay zero.
  h[8] = 63, h[10] = 15, h[65] = 1, h[66] = 8, h[68] = 1;
  std::string rows;
  for (int r = 0; r < 16; ++r) {
    // 0xC4 is 0xC0 | 4, a run of four of the next byte. Two such runs fill the 8 bytes of a row,
    // and a value of 0xC0 or more, like 0xFF, can only be coded inside a run.
    rows += static_cast<char>(0xC4);
    rows += static_cast<char>(r % 2 ? 0xFF : 0x00);
    rows += static_cast<char>(0xC4);
    rows += static_cast<char>(0xAA);
  }
  return h + rows;
}

// One line of results.txt: the label, and a call whose int result is logged. An entry that makes
// several calls folds their results into one number, by a sum or with the first times 10.
struct Call {
  const char* what;
  std::function<int()> run;
};

// Only builds the list; nothing reaches the port until main runs the entries in order. The order
// counts: "SendFile job" sends job.prn after ChangeCopies has worked on it.
std::vector<Call> Calls() {
  // These strings are static so that the lambdas can use them without a capture after this
  // function has returned.
  static const std::string bin = Pattern(40 * 3);
  // "Pulse too long" passes 10241 with this buffer; the string's closing null is the extra byte,
  // so that count still lies within its storage.
  static const std::string pulse = Pattern(10240);
  static const std::string longText(101, 'x');
  static const std::string pdf(2710, 'p');
  std::vector<Call> calls = {
      {"ClearBuffer", [] { return ZVX_ClearBuffer(); }},
      {"GetInfo", [] { return ZVX_GetInfo(); }},
      {"SetDarkness 15", [] { return ZVX_SetDarkness(15); }},
      {"SetDarkness 99", [] { return ZVX_SetDarkness(99); }},
      {"SetPrintSpeed 4", [] { return ZVX_SetPrintSpeed(4); }},
      {"SetPrintSpeed 9", [] { return ZVX_SetPrintSpeed(9); }},
      {"SetPrinterState D", [] { return ZVX_SetPrinterState('D'); }},
      {"SetPrinterState X", [] { return ZVX_SetPrinterState('X'); }},
      {"SetDirection", [] { return ZVX_SetDirection('T'); }},
      {"SetLabelHeight", [] { return ZVX_SetLabelHeight(400, 24); }},
      {"SetLabelHeight bad", [] { return ZVX_SetLabelHeight(70000, 24); }},
      {"SetLabelWidth", [] { return ZVX_SetLabelWidth(812); }},
      {"SetCoordinateOrigin", [] { return ZVX_SetCoordinateOrigin(-5, 2147483647); }},
      {"BackFeed", [] { return ZVX_DisableBackFeed() * 10 + ZVX_EnableBackFeed(3); }},
      {"ErrorReport", [] { return ZVX_DisableErrorReport() * 10 + ZVX_EnableErrorReport(); }},
      {"Flash", [] { return ZVX_EnableFlASH() * 10 + ZVX_DisableFLASH(); }},
      {"Lines",
       [] {
         return ZVX_DrawLineXor(1, 2, 3, 4) + ZVX_DrawLineOr(-1, 0, 65535, 9) +
                ZVX_DrawWhiteLine(10, 20, 30, 40) + ZVX_DrawDiagonal(0, 0, 5, 100, 100) +
                ZVX_DrawRectangle(10, 10, 3, 200, 100);
       }},
      {"PrintLabel", [] { return ZVX_PrintLabel(2, 3) * 10 + ZVX_PrintLabelAuto(1, 1); }},
      {"CutPage", [] { return ZVX_CutPage(7) * 10 + ZVX_CutPage(5000); }},
      {"Misc",
       [] {
         return ZVX_PrintConfigunation() + ZVX_Download() + ZVX_Reset() + ZVX_FeedBack() +
                ZVX_SoftFontList() + ZVX_SoftFontDel('A') + ZVX_FormList() + ZVX_FormEnd() +
                ZVX_PcxGraphicsList();
       }},
      {"DrawText", [] { return ZVX_DrawText(30, 20, 0, 3, 1, 1, 'N', "Label 0123"); }},
      {"DrawText letter font", [] { return ZVX_DrawText(0, 0, 3, 'A', 24, 2, 'R', ""); }},
      {"DrawText too long", [] { return ZVX_DrawText(0, 0, 0, 1, 1, 1, 'N', longText.c_str()); }},
      {"DrawText line break", [] { return ZVX_DrawText(0, 0, 0, 1, 1, 1, 'N', "a\r\nb"); }},
      {"DrawBarcode", [] { return ZVX_DrawBarcode(10, 10, 0, "1", 2, 5, 60, 'B', "12345678"); }},
      {"DrawBarcode bad", [] { return ZVX_DrawBarcode(10, 10, 9, "E30", 2, 5, 60, 'N', "1"); }},
      {"Pdf417",
       [] { return ZVX_DrawBar2D_Pdf417(520, 70, 240, 160, 0, 0, 0, 4, 0, 0, 0, 0, pdf.c_str()); }},
      {"Pdf417 options",
       [] { return ZVX_DrawBar2D_Pdf417(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1, "data \"q\""); }},
      {"Form",
       [] {
         return ZVX_FormDownload("FORM1") + ZVX_FormDel("FORM1") + ZVX_ExecForm("FORM1") +
                ZVX_FormDownload("a name far too long");
       }},
      {"Variable", [] { return ZVX_DefineVariable(0, 10, 'N', "Prompt"); }},
      {"Counter", [] { return ZVX_DefineCounter(1, 6, 'L', "+1", "Count"); }},
      {"Graphics", [] { return ZVX_PcxGraphicsDel("LOGO") + ZVX_DrawPcxGraphics(5, 5, "LOGO"); }},
      {"GraphicsDownload", [] { return ZVX_PcxGraphicsDownload("LOGO", "small.pcx"); }},
      {"GraphicsDownload missing", [] { return ZVX_PcxGraphicsDownload("LOGO", "none.pcx"); }},
      {"PrintPCX", [] { return ZVX_PrintPCX(7, 8, "small.pcx"); }},
      {"BinGraphics", [] { return ZVX_DrawBinGraphics(1, 2, 3, 40, bin.data()); }},
      {"Pulse", [] { return Pulse(pulse.data(), static_cast<int>(pulse.size()), 0); }},
      {"Pulse too long", [] { return Pulse(pulse.data(), 10241, 0); }},
      {"SendFile", [] { return OurSendFile("stream.bin", 0); }},
      {"SendFile missing", [] { return OurSendFile("none.bin", 0); }},
      {"SetPCComPort", [] { return SetPCComPort(9600, 0); }},
      {"ChangeCopies", [] { return ChangeCopies("job.prn", 12); }},
      {"SendFile job", [] { return OurSendFile("job.prn", 0); }},
      {"ChangeCopies no marker", [] { return ChangeCopies("stream.bin", 3); }},
  };
  // TrueType text in the fonts every machine here has, in each direction and style.
  const char* faces[] = {"DejaVu Sans", "DejaVu Serif", "Liberation Mono", ""};
  // The last literal is split because a hex escape takes in every hex digit after it: the e would
  // join \xdf. Its two high bytes are not valid UTF-8.
  const char* texts[] = {"Label 0123", "Ab", "x", "",
                         "Gr\xfc\xdf"
                         "e"};
  int n = 0;
  for (const char* face : faces) {
    for (const char* text : texts) {
      for (int direction = 0; direction < 4; ++direction) {
        // n runs over all 80 combinations and also picks the sizes and styles. For n = 9 (third
        // text, direction 1) the height is 12 + 9 * 1 = 21, the style 4 and the width 21 / 3 = 7.
        // Heights range from 12 to 75.
        const int height = 12 + 9 * (n % 8);
        // Style 0 is plain; each other value switches on just one of weight 700 and the three
        // flags.
        const int style = n % 5;
        const int width = n % 3 == 0 ? height / 3 : 0;
        // Captured by value, since n goes on changing and the arrays end with this function; the
        // copied pointers stay valid because they point to string literals.
        calls.push_back({"TrueType", [=] {
                           return ZVX_DrawTextTrueTypeW(10 + n, 20, height, width, face, direction,
                                                        style == 1 ? 700 : 400, style == 2,
                                                        style == 3, style == 4, "TT", text);
                         }});
        ++n;
      }
    }
  }
  return calls;
}

}  // namespace

int main() {
  WriteFile("small.pcx", SmallPcx());
  // The length is odd, so no even block size divides it and the last block is a short one.
  WriteFile("stream.bin", Pattern(3 * 1024 * 1024 + 17));
  // Written afresh on each run, because ChangeCopies alters this file and a second run would
  // otherwise start from the altered one.
  WriteFile("job.prn", "#BD##CP#1\r\n" + Pattern(300 * 1024));
  // Keeps bytes of an earlier run out of capture.bin.
  std::remove("PBuffi.txt");

  const int port = zvx::bench::IdentityPort();
  std::ofstream results("results.txt");
  results << "OpenPort " << OpenPort(port) << "\n";
  for (const Call& c : Calls()) {
    // Kept in a variable so that the call has finished before GetErrState reads the register.
    const int result = c.run();
    results << c.what << " " << result << " " << GetErrState() << "\n";
  }
  ClosePort();
  results << "ClosePort " << GetErrState() << "\n";
  // Logs the length that ChangeCopies left; the file's bytes go through the port in "SendFile
  // job".
  results << "job " << ReadFile("job.prn").size() << "\n";
  if (port != 0) {
    // Calls() is built again just to be counted, which runs none of them.
    std::printf("%zu calls through port %d\n", Calls().size(), port);
    return 0;
  }
  WriteFile("capture.bin", ReadFile("PBuffi.txt"));
  std::printf("%zu calls, %zu bytes captured\n", Calls().size(), ReadFile("capture.bin").size());
  return 0;
}
