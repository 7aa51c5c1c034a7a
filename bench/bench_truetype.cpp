// Benchmark of the raster text path (run by hand, not a test):
// 1. ZVX_DrawTextTrueTypeW calls per second (into the capture file) against
//    Pillow rendering the same texts in the same font to 1-bit images saved
//    as PCX (Linux; each side timed in its own process): one text of 20
//    characters at height 48, then texts of 10-20 characters at heights
//    20-48 in turn;
// 2. EncodePcxRow throughput against memcpy of the same rows.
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
};

const Workload kWorkloads[] = {
    {"one text, height 48", {"Label text 0123 WpQ!"}, {48}},
    // A text is seldom drawn twice in a row in the same font.
    {"16 texts of 10-20 characters, heights 20-48",
     {"Order 10442", "Lot A-77 / 2024", "Best before 12.08", "Net wt 500 g", "Qty: 12 pcs",
      "Batch 0093-X", "Store below 25 C", "Made in Spain", "Ref. 7731-0", "Size M / 38",
      "Handle with care", "Serial 55K-2190", "Dept. 4 aisle 9", "Price 12.49", "Route 7 / Dock B",
      "Fragile glass"},
     {20, 26, 32, 40, 48}},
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

double TextCallsPerSecond(const Workload& w, int n) {
  if (const int opened = OpenPort(0); opened != 0) {
    // Under Wine the watch window needs a display (Xvfb).
    std::printf("OpenPort(0) failed: %d\n", opened);
    return 0;
  }
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    const std::string& text = w.texts[static_cast<std::size_t>(i) % w.texts.size()];
    const int height = w.heights[static_cast<std::size_t>(i) % w.heights.size()];
    if (ZVX_DrawTextTrueTypeW(10, 10, height, 0, kFace, 0, 400, 0, 0, 0, "bench", text.c_str()) !=
        0) {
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
  }
  for (std::size_t bytes : {16, 64, 512}) RowThroughput(bytes);
  return 0;
}
