// Byte-identity run of the TrueType text path (run by hand, not a test): a
// fixed sequence of a few hundred mixed ZVX_DrawTextTrueTypeW calls into the
// capture file in the current directory: several faces (one unknown),
// heights 8..120 px and negative ones, widths, the four directions, bold,
// italic, underline and strike-out, Latin, accented, CJK, right-to-left and
// empty text. Fonts recur in the sequence, so that kept fonts are used again;
// at the end, fonts of glyphs larger than the kept fonts may hold push the
// others out, and the first fonts are drawn again.
//
//   truetype_identity [CALLS]
//
// leaves "capture.bin" (the bytes sent) and "results.txt" (each call's result
// and the error register after it), through the port ZVX_BENCH_PORT names
// when set (identity_port.h), as bench/mixed_run does: it loads the
// shared library, so that bench/compare-capture.sh runs it against another
// build's library and compares both files byte for byte.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "identity_port.h"
#include "zvxlab.h"

namespace {

constexpr const char* kFaces[] = {
    "DejaVu Sans", "DejaVu Serif",        "DejaVu Sans Mono", "Nimbus Roman",
    "URW Gothic",  "WenQuanYi Micro Hei", "No Such Face 7",   "",
    "Nimbus Sans", "DejaVu Sans Light",
};

// UTF-8 (Linux); on Windows the same bytes are read in the ANSI code page.
constexpr const char* kTexts[] = {
    "Label text 0123 WpQ!",
    "Hello",
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz",
    "Gr\xC3\xBC\xC3\x9F",
    "e \xC3\xA0\xC3\xA9\xC3\xAE\xC3\xB5\xC3\xBC \xC3\x85ngstr\xC3\xB6m",
    "\xE4\xB8\xAD\xE6\x96\x87\xE6\xA0\x87\xE7\xAD\xBE 42",
    "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D",
    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 123",
    "Price: 12,50 \xE2\x82\xAC (net)",
    "",
    "x",
    "iiii llll ||||",
    "MIXED \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D and \xE4\xB8\xAD\xE6\x96\x87 text",
    "a\xCC\x81 e\xCC\x88 o\xCC\x83",
    "WWWWWWWWWWWWWWWWWWWW",
};

// One font a call may ask for; the calls pick from a fixed set of these.
struct Font {
  const char* face;
  int height;
  int width;
  int weight;
  int italic;
  int underline;
  int strikeOut;
};

unsigned Pick(std::mt19937& random, unsigned n) { return static_cast<unsigned>(random() % n); }

std::vector<Font> Fonts(std::mt19937& random, int n) {
  std::vector<Font> fonts;
  for (int i = 0; i < n; ++i) {
    Font f{};
    f.face = kFaces[Pick(random, std::size(kFaces))];
    f.height = 8 + static_cast<int>(Pick(random, 113));
    if (Pick(random, 5) == 0) f.height = -f.height;
    if (Pick(random, 12) == 0) f.height = 0;
    f.width = Pick(random, 4) == 0 ? 4 + static_cast<int>(Pick(random, 60)) : 0;
    constexpr int kWeights[] = {0, 400, 400, 700, 900, 100};
    f.weight = kWeights[Pick(random, std::size(kWeights))];
    f.italic = Pick(random, 4) == 0;
    f.underline = Pick(random, 5) == 0;
    f.strikeOut = Pick(random, 6) == 0;
    fonts.push_back(f);
  }
  return fonts;
}

}  // namespace

int main(int argc, char** argv) {
  const int calls = argc > 1 ? std::atoi(argv[1]) : 400;
  std::mt19937 random(20240611);
  const std::vector<Font> fonts = Fonts(random, 40);

  const int port = zvx::bench::IdentityPort();
  std::ofstream results("results.txt");
  results << "OpenPort " << OpenPort(port) << "\n";
  for (int i = 0; i < calls; ++i) {
    // Most calls from the first dozen fonts: those recur often.
    const unsigned which = Pick(random, 3) == 0 ? Pick(random, 40) : Pick(random, 12);
    const Font& f = fonts[which];
    const int direction = static_cast<int>(Pick(random, 5));  // 1 is the same as 0
    const char* text = kTexts[Pick(random, std::size(kTexts))];
    const std::string name = Pick(random, 50) == 0 ? "abcdefghijklmnopq"  // too long
                                                   : "tt" + std::to_string(i % 7);
    const int x = static_cast<int>(Pick(random, 400));
    const int y = static_cast<int>(Pick(random, 400));
    const int result =
        ZVX_DrawTextTrueTypeW(x, y, f.height, f.width, f.face, direction, f.weight, f.italic,
                              f.underline, f.strikeOut, name.c_str(), text);
    results << i << " " << result << " " << GetErrState() << "\n";
  }
  for (int i = 0; i < 12 + 6; ++i) {
    // Six of some 3 MB of glyphs each, then the first dozen fonts again.
    const Font large{kFaces[i % 2], 2400, 0, i % 3 == 0 ? 700 : 400, i % 3 == 2, 0, 0};
    const Font& f = i < 6 ? large : fonts[static_cast<std::size_t>(i - 6)];
    const int result =
        ZVX_DrawTextTrueTypeW(0, 0, f.height, f.width, f.face, 0, f.weight, f.italic, f.underline,
                              f.strikeOut, "big", i < 6 ? "ABCDEGHKMNOW" : kTexts[0]);
    results << "end " << i << " " << result << " " << GetErrState() << "\n";
  }
  ClosePort();
  if (port != 0) {
    std::printf("%d calls through port %d\n", calls, port);
    return 0;
  }
  std::ifstream capture("PBuffi.txt", std::ios::binary);
  std::ofstream("capture.bin", std::ios::binary) << capture.rdbuf();
  std::printf("%d calls, %ju bytes captured\n", calls,
              static_cast<std::uintmax_t>(std::filesystem::file_size("capture.bin")));
  return 0;
}
