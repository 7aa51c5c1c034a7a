// The mixed run's calls: every kind of call the library makes, valid and
// refused, and the files they read. Made through an Api: ClassicApi below
// (the classic exports, bench/mixed_run.cpp) or a label's calls (the byte
// comparison test), which have one name per builder (commands/builder_list.h).
#pragma once

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "commands/builder_list.h"
#include "zvxlab.h"

namespace zvx::bench {

// The classic exports under the label calls' names.
struct ClassicApi {
// Each entry of ZVX_BUILDERS becomes one static function: its name, parameter list and argument
// list arrive as macro arguments, both lists with their own parentheses. The leading :: looks the
// export up in the global scope, so a member of the same name cannot hide it.
#define ZVX_CLASSIC_CALL(classic, call, params, args) \
  static int call params { return ::classic args; }
  ZVX_BUILDERS(ZVX_CLASSIC_CALL)
#undef ZVX_CLASSIC_CALL
  static int raw(const void* data, std::size_t size) {
    return Pulse(data, static_cast<int>(size), 0);
  }
  static int file(const char* path) { return OurSendFile(path, 0); }
  // Not builders: the classic calls on either side.
  static int set_pc_com_port(int baud, int handshaking) { return SetPCComPort(baud, handshaking); }
  static int change_copies(const char* path, int copies) { return ChangeCopies(path, copies); }
};

// Replaces a file that is already there. Binary mode keeps CR and LF bytes as they are on Windows
// too, and the temporary stream closes at the end of the statement, so the bytes are written out
// before the function returns.
inline void WriteFile(const char* path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Bytes of every value, in a pattern that repeats only after 251 bytes.
inline std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  // i * 7 alone would start over after 256 bytes; adding i / 251 shifts it. Byte 256 is (1792 + 1)
  // % 256 = 1, where byte 0 is 0. The bytes depend on n alone, so separate runs send the same
  // data.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) % 256);
  return s;
}

// A 1-bit PCX image of 64 x 16 pixels: stripes, coded in runs.
inline std::string SmallPcx() {
  std::string h(128, '\0');
  // The PCX header stores the last coordinates, not the sizes: 63 and 15 for 64 x 16 pixels. Byte
  // 66 is the row length, 64 / 8 = 8 bytes. The high bytes of these 16-bit fields stay zero.
  h[0] = 10, h[1] = 5, h[2] = 1, h[3] = 1;
  h[8] = 63, h[10] = 15, h[65] = 1, h[66] = 8, h[68] = 1;
  std::string rows;
  for (int r = 0; r < 16; ++r) {
    // The top two bits mark a run and the low six hold its length, so 0xC4 repeats the next byte 4
    // times. Two runs fill the 8 bytes of a row.
    rows += static_cast<char>(0xC4);
    rows += static_cast<char>(r % 2 ? 0xFF : 0x00);
    rows += static_cast<char>(0xC4);
    rows += static_cast<char>(0xAA);
  }
  return h + rows;
}

// One entry of the run; mixed_run writes the label beside the result, so the label should tell
// which call a differing line belongs to.
struct Call {
  const char* what;
  std::function<int()> run;
};

// Only builds the list; nothing is sent until an entry's run is called. The entries hold a
// reference to api, which must outlive them. Order matters: ChangeCopies comes before "SendFile
// job", which sends job.prn as that call left it.
template <class Api>
std::vector<Call> MixedCalls(Api& api) {
  // Static, because the entries use these buffers after this function has returned. The 120 bytes
  // match the 3 x 40 that BinGraphics passes.
  static const std::string bin = Pattern(40 * 3);
  // "Pulse too long" passes 10241 bytes; the one past the pattern is the string's terminating
  // null, so the read stays inside the buffer.
  static const std::string pulse = Pattern(10240);
  static const std::string longText(101, 'x');
  static const std::string pdf(2710, 'p');
  std::vector<Call> calls = {
      {"ClearBuffer", [&api] { return api.clear_buffer(); }},
      {"GetInfo", [&api] { return api.get_info(); }},
      {"SetDarkness 15", [&api] { return api.set_darkness(15); }},
      {"SetDarkness 99", [&api] { return api.set_darkness(99); }},
      {"SetPrintSpeed 4", [&api] { return api.set_print_speed(4); }},
      {"SetPrintSpeed 9", [&api] { return api.set_print_speed(9); }},
      {"SetPrinterState D", [&api] { return api.set_printer_state('D'); }},
      {"SetPrinterState X", [&api] { return api.set_printer_state('X'); }},
      {"SetDirection", [&api] { return api.set_direction('T'); }},
      {"SetLabelHeight", [&api] { return api.set_label_height(400, 24); }},
      {"SetLabelHeight bad", [&api] { return api.set_label_height(70000, 24); }},
      {"SetLabelWidth", [&api] { return api.set_label_width(812); }},
      {"SetCoordinateOrigin", [&api] { return api.set_coordinate_origin(-5, 2147483647); }},
      {"BackFeed", [&api] { return api.disable_back_feed() * 10 + api.enable_back_feed(3); }},
      {"ErrorReport",
       [&api] { return api.disable_error_report() * 10 + api.enable_error_report(); }},
      {"Flash", [&api] { return api.enable_flash() * 10 + api.disable_flash(); }},
      {"Lines",
       [&api] {
         return api.draw_line_xor(1, 2, 3, 4) + api.draw_line_or(-1, 0, 65535, 9) +
                api.draw_white_line(10, 20, 30, 40) + api.draw_diagonal(0, 0, 5, 100, 100) +
                api.draw_rectangle(10, 10, 3, 200, 100);
       }},
      {"PrintLabel", [&api] { return api.print_label(2, 3) * 10 + api.print_label_auto(1, 1); }},
      {"CutPage", [&api] { return api.cut_page(7) * 10 + api.cut_page(5000); }},
      {"Misc",
       [&api] {
         return api.print_configunation() + api.download() + api.reset() + api.feed_back() +
                api.soft_font_list() + api.soft_font_del('A') + api.form_list() + api.form_end() +
                api.pcx_graphics_list();
       }},
      {"DrawText", [&api] { return api.draw_text(30, 20, 0, 3, 1, 1, 'N', "Label 0123"); }},
      {"DrawText letter font", [&api] { return api.draw_text(0, 0, 3, 'A', 24, 2, 'R', ""); }},
      {"DrawText too long",
       [&api] { return api.draw_text(0, 0, 0, 1, 1, 1, 'N', longText.c_str()); }},
      {"DrawText line break", [&api] { return api.draw_text(0, 0, 0, 1, 1, 1, 'N', "a\r\nb"); }},
      {"DrawBarcode",
       [&api] { return api.draw_barcode(10, 10, 0, "1", 2, 5, 60, 'B', "12345678"); }},
      {"DrawBarcode bad",
       [&api] { return api.draw_barcode(10, 10, 9, "E30", 2, 5, 60, 'N', "1"); }},
      {"Pdf417",
       [&api] {
         return api.draw_bar2d_pdf417(520, 70, 240, 160, 0, 0, 0, 4, 0, 0, 0, 0, pdf.c_str());
       }},
      {"Pdf417 options",
       [&api] {
         return api.draw_bar2d_pdf417(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1, "data \"q\"");
       }},
      {"Form",
       [&api] {
         return api.form_download("FORM1") + api.form_del("FORM1") + api.exec_form("FORM1") +
                api.form_download("a name far too long");
       }},
      {"Variable", [&api] { return api.define_variable(0, 10, 'N', "Prompt"); }},
      {"Counter", [&api] { return api.define_counter(1, 6, 'L', "+1", "Count"); }},
      {"Graphics",
       [&api] { return api.pcx_graphics_del("LOGO") + api.draw_pcx_graphics(5, 5, "LOGO"); }},
      {"GraphicsDownload", [&api] { return api.pcx_graphics_download("LOGO", "small.pcx"); }},
      {"GraphicsDownload missing",
       [&api] { return api.pcx_graphics_download("LOGO", "none.pcx"); }},
      {"PrintPCX", [&api] { return api.print_pcx(7, 8, "small.pcx"); }},
      {"BinGraphics", [&api] { return api.draw_bin_graphics(1, 2, 3, 40, bin.data()); }},
      {"Pulse", [&api] { return api.raw(pulse.data(), pulse.size()); }},
      {"Pulse too long", [&api] { return api.raw(pulse.data(), 10241); }},
      {"SendFile", [&api] { return api.file("stream.bin"); }},
      {"SendFile missing", [&api] { return api.file("none.bin"); }},
      {"SetPCComPort", [&api] { return api.set_pc_com_port(9600, 0); }},
      {"ChangeCopies", [&api] { return api.change_copies("job.prn", 12); }},
      {"SendFile job", [&api] { return api.file("job.prn"); }},
      {"ChangeCopies no marker", [&api] { return api.change_copies("stream.bin", 3); }},
  };
  // TrueType text in the fonts every machine here has, in each direction and style.
  const char* faces[] = {"DejaVu Sans", "DejaVu Serif", "Liberation Mono", ""};
  // The last literal is split because e is a hex digit and would otherwise be read as part of the
  // \xdf escape.
  const char* texts[] = {"Label 0123", "Ab", "x", "",
                             "Gr\xfc\xdf"
                             "e"};
  // Runs on through all three loops, 4 x 5 x 4 = 80 calls, so height, style and width cycle
  // independently of face and text. For n = 7: height 75, style 2, width 0, direction 3.
  int n = 0;
  for (const char* face : faces) {
    for (const char* text : texts) {
      for (int direction = 0; direction < 4; ++direction) {
        const int height = 12 + 9 * (n % 8);
        const int style = n % 5;
        const int width = n % 3 == 0 ? height / 3 : 0;
        // The loop values are copied, since the entry runs after the loops have ended; face and
        // text point to literals, which stay valid.
        calls.push_back({"TrueType", [=, &api] {
                           return api.draw_truetype(10 + n, 20, height, width, face, direction,
                                                    style == 1 ? 700 : 400, style == 2, style == 3,
                                                    style == 4, "TT", text);
                         }});
        ++n;
      }
    }
  }
  return calls;
}

// Writes the files the calls read into the current directory.
inline void WriteMixedFiles() {
  // Must run before the calls do. none.pcx and none.bin are left out on purpose: the "missing"
  // entries need them absent from the directory.
  WriteFile("small.pcx", SmallPcx());
  // The odd 17 bytes leave a short last piece for a reader that takes, say, 4096 at a time.
  // Neighbouring bytes of Pattern differ by 7 or 8 modulo 256, so the text #CP# cannot occur in
  // it.
  WriteFile("stream.bin", Pattern(3 * 1024 * 1024 + 17));
  WriteFile("job.prn", "#BD##CP#1\r\n" + Pattern(300 * 1024));
}

}  // namespace zvx::bench
