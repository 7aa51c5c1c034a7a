// Benchmark of the raster text path (run by hand, not a test):
// 1. ZVX_DrawTextTrueTypeW calls per second (into the capture file) against
//    Pillow rendering the same texts in the same font to 1-bit images saved
//    as PCX (Linux; each side timed in its own process), and against
//    FreeType and HarfBuzz called directly in this process, making the same
//    PCX file (truetype_reference.h; checked byte for byte against what the
//    library sent): one text of 20 characters at height 48, then texts of
//    10-20 characters at heights 20-48 in turn;
// 2. the kept fonts: one text cycled through 16, 17, 32 and 100 fonts of
//    distinct heights, each count against 16;
// 3. EncodePcxRow throughput against memcpy of the same rows.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "bench_support.h"
#include "raster/pcx_row.h"
#include "truetype_reference.h"
#include "zvxlab.h"

namespace {

using zvx::bench::Clock;
using zvx::bench::Seconds;

constexpr const char* kFace = "DejaVu Sans";

// What the calls draw: call i takes text i and height i of each list, round.
struct Workload {
  const char* what;
  std::vector<std::string> texts;
  std::vector<int> heights;
  std::vector<int> weights;  // 400 when empty; call i takes the one of height i
};

const Workload kWorkloads[] = {
    {"one text, height 48", {"Label text 0123 WpQ!"}, {48}, {}},
    // A text is seldom drawn twice in a row in the same font.
    {"16 texts of 10-20 characters, heights 20-48",
     {"Order 10442", "Lot A-77 / 2024", "Best before 12.08", "Net wt 500 g", "Qty: 12 pcs",
      "Batch 0093-X", "Store below 25 C", "Made in Spain", "Ref. 7731-0", "Size M / 38",
      "Handle with care", "Serial 55K-2190", "Dept. 4 aisle 9", "Price 12.49", "Route 7 / Dock B",
      "Fragile glass"},
     {20, 26, 32, 40, 48},
     {}},
};

template <class T>
std::string Joined(const std::vector<T>& items, const char* separator) {
  std::string out;
  for (const T& item : items) {
    if (!out.empty()) out += separator;
    if constexpr (std::is_same_v<T, std::string>) {
      out += item;
    } else {
      out += std::to_string(item);
    }
  }
  return out;
}

// Call i of the workload; its result.
int DrawCall(const Workload& w, std::size_t i) {
  const std::size_t k = i % w.heights.size();
  const int weight = w.weights.empty() ? 400 : w.weights[k];
  return ZVX_DrawTextTrueTypeW(10, 10, w.heights[k], 0, kFace, 0, weight, 0, 0, 0, "bench",
                               w.texts[i % w.texts.size()].c_str());
}

// Calls per second; with `warm`, one pass over the workload's fonts before
// the clock starts, so that every font the run keeps is made already.
double TextCallsPerSecond(const Workload& w, int n, bool warm = false) {
  if (const int opened = OpenPort(0); opened != 0) {
    // Under Wine the watch window needs a display (Xvfb).
    std::printf("OpenPort(0) failed: %d\n", opened);
    return 0;
  }
  for (std::size_t i = 0; warm && i < w.heights.size(); ++i) DrawCall(w, i);
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    if (DrawCall(w, static_cast<std::size_t>(i)) != 0) {
      std::printf("call %d failed: %d\n", i, GetErrState());
      break;
    }
  }
  const double rate = n / Seconds(Clock::now() - start);
  ClosePort();
  return rate;
}

double PillowCallsPerSecond(const Workload& w, int n) {
#if defined(_WIN32)
  (void)w;
  (void)n;
  return 0;
#else
  // Debian's own interpreter, which has python3-pil.
  const auto script = std::filesystem::path(__FILE__).parent_path() / "pillow_text_pcx.py";
  const std::string command = "/usr/bin/python3 '" + script.string() + "' '" +
                              Joined(w.texts, "|") + "' '" + kFace + "' " + Joined(w.heights, ",") +
                              " " + std::to_string(n);
  return zvx::bench::RateFromScript(command);
#endif
}

#if !defined(_WIN32)
double ReferenceCallsPerSecond(zvx::bench::ReferenceText& reference, const Workload& w, int n) {
  for (const int height : w.heights) {
    if (!reference.Prepare(height)) return 0;
  }
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    const std::string& text = w.texts[static_cast<std::size_t>(i) % w.texts.size()];
    const int height = w.heights[static_cast<std::size_t>(i) % w.heights.size()];
    if (!reference.WriteFresh(text, height, i)) return 0;
  }
  return n / Seconds(Clock::now() - start);
}

// True when the library sends the reference's PCX file for the workload's
// first text.
bool SamePcxAsLibrary(zvx::bench::ReferenceText& reference, const Workload& w) {
  if (OpenPort(0) != 0) return false;
  const int result = ZVX_DrawTextTrueTypeW(10, 10, w.heights[0], 0, kFace, 0, 400, 0, 0, 0, "bench",
                                           w.texts[0].c_str());
  ClosePort();
  const std::vector<std::uint8_t> pcx = reference.Pcx(w.texts[0], w.heights[0]);
  const std::string download = "GM\"bench\"" + std::to_string(pcx.size()) + "\r\n";
  std::FILE* f = std::fopen("PBuffi.txt", "rb");
  if (!f || result != 0 || pcx.empty()) {
    if (f) std::fclose(f);
    return false;
  }
  std::string sent;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, f)) > 0;) sent.append(chunk, got);
  std::fclose(f);
  return sent.find(download + std::string(pcx.begin(), pcx.end())) != std::string::npos;
}
#endif

// One text cycled through `fonts` distinct fonts of the heights 20-35: past
// the first 16, the weights 401, 402 and so on, which draw as 400 does, so
// that every count draws the same images and only the fonts differ.
Workload CycledFonts(int fonts) {
  Workload w{"", {kWorkloads[0].texts[0]}, {}, {}};
  for (int i = 0; i < fonts; ++i) {
    w.heights.push_back(20 + i % 16);
    w.weights.push_back(400 + i / 16);
  }
  return w;
}

// The kept fonts: calls through more distinct fonts than 16, against 16.
void KeptFonts(int n) {
  const double sixteen = TextCallsPerSecond(CycledFonts(16), n, true);
  std::printf("one text through 16 fonts: %8.0f calls per second\n", sixteen);
  for (const int fonts : {17, 32, 100}) {
    const double rate = TextCallsPerSecond(CycledFonts(fonts), n, true);
    std::printf(
        "one text through %3d fonts: %8.0f calls per second, %.2fx the time of 16 "
        "(target <= 1.5)\n",
        fonts, rate, sixteen / rate);
  }
}

// Rows like those of rendered text: long white runs broken by short ink.
std::vector<std::uint8_t> TextLikeRows(std::size_t rows, std::size_t bytesPerRow) {
  std::mt19937 random(42);
  std::vector<std::uint8_t> data(rows * bytesPerRow, 0xFF);
  for (auto& b : data) {
    const unsigned r = random() % 16;
    if (r < 3) b = static_cast<std::uint8_t>(random());
    if (r == 3) b = 0x00;
  }
  return data;
}

void RowThroughput(std::size_t bytesPerRow) {
  const std::size_t rows = (std::size_t{8} << 20) / bytesPerRow;
  const auto data = TextLikeRows(rows, bytesPerRow);
  std::vector<std::uint8_t> out(1024);
  std::vector<std::uint8_t> copy(bytesPerRow);
  const int passes = 10;
  std::size_t encoded = 0;
  auto start = Clock::now();
  for (int p = 0; p < passes; ++p) {
    for (std::size_t r = 0; r < rows; ++r) {
      encoded += static_cast<std::size_t>(
          zvx::raster::EncodePcxRow(data.data() + r * bytesPerRow, bytesPerRow, out.data(), 1024));
    }
  }
  const double encode = Seconds(Clock::now() - start);
  start = Clock::now();
  for (int p = 0; p < passes; ++p) {
    for (std::size_t r = 0; r < rows; ++r) {
      std::memcpy(copy.data(), data.data() + r * bytesPerRow, bytesPerRow);
      asm volatile("" : : "r"(copy.data()) : "memory");
    }
  }
  const double memcpyTime = Seconds(Clock::now() - start);
  const double megabytes = passes * static_cast<double>(data.size()) / 1e6;
  std::printf(
      "rows of %4zu bytes: EncodePcxRow %8.0f MB/s, memcpy %8.0f MB/s (%.1fx), %.2f coded "
      "bytes per byte\n",
      bytesPerRow, megabytes / encode, megabytes / memcpyTime, encode / memcpyTime,
      static_cast<double>(encoded) / (passes * static_cast<double>(data.size())));
}

}  // namespace

// "peak HEIGHT": the peak memory of a process that makes one call of that
// height (a process of its own: the peak only grows).
int PeakOfOneCall(int height) {
  const long before = zvx::bench::PeakKiB();
  if (OpenPort(0) != 0) return 1;
  const int result =
      ZVX_DrawTextTrueTypeW(10, 10, height, 0, kFace, 0, 400, 0, 0, 0, "bench", "Label 0123");
  ClosePort();
  std::printf("one %d px call: result %d, peak RSS %ld KiB (%ld KiB before)\n", height, result,
              zvx::bench::PeakKiB(), before);
  return result == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
  const zvx::bench::ScratchDirectory scratch("zvx-bench-truetype");
  if (argc > 2 && std::strcmp(argv[1], "peak") == 0) return PeakOfOneCall(std::atoi(argv[2]));
  const int n = argc > 1 ? std::atoi(argv[1]) : 2000;

#if !defined(_WIN32)
  zvx::bench::ReferenceText reference(kFace);
#endif
  // The first workload's ratio is the one the summary of bench/run-all.sh shows.
  for (const Workload& w : kWorkloads) {
    const double library = TextCallsPerSecond(w, n);
    const double pillow = PillowCallsPerSecond(w, n);
    std::printf("%s:\n", w.what);
    std::printf("ZVX_DrawTextTrueTypeW: %8.0f calls per second\n", library);
    if (pillow > 0) {
      std::printf("Pillow 1-bit PCX:      %8.0f per second\n", pillow);
      std::printf("ratio (library / Pillow): %.2f (target >= 8)\n", library / pillow);
    }
#if !defined(_WIN32)
    const double direct = reference.Ready() ? ReferenceCallsPerSecond(reference, w, n) : 0;
    if (direct > 0) {
      std::printf("FreeType + HarfBuzz:   %8.0f per second (the same PCX as the library's: %s)\n",
                  direct, SamePcxAsLibrary(reference, w) ? "yes" : "NO");
      std::printf("library / FreeType + HarfBuzz time: %.2fx (target <= 2)\n", direct / library);
    }
#endif
  }
  KeptFonts(n);
  for (std::size_t bytes : {16, 64, 512}) RowThroughput(bytes);
  return 0;
}
