// Benchmark of the raster text path (run by hand, not a test):
// 1. ZVX_DrawTextTrueTypeW calls per second (20 characters, height 48, into
//    the capture file), against Pillow rendering the same text in the same
//    font to a 1-bit image saved as PCX (Linux; each side timed in its own
//    process);
// 2. EncodePcxRow throughput against memcpy of the same rows.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "raster/pcx_row.h"
#include "zvxlab.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kText = "Label text 0123 WpQ!";  // 20 characters
constexpr const char* kFace = "DejaVu Sans";
constexpr int kHeight = 48;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double TextCallsPerSecond(int n) {
  if (const int opened = OpenPort(0); opened != 0) {
    // Under Wine the watch window needs a display (Xvfb).
    std::printf("OpenPort(0) failed: %d\n", opened);
    return 0;
  }
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    if (ZVX_DrawTextTrueTypeW(10, 10, kHeight, 0, kFace, 0, 400, 0, 0, 0, "bench", kText) != 0) {
      std::printf("call %d failed: %d\n", i, GetErrState());
      break;
    }
  }
  const double rate = n / Seconds(Clock::now() - start);
  ClosePort();
  return rate;
}

double PillowCallsPerSecond(int n) {
#if defined(_WIN32)
  (void)n;
  return 0;
#else
  // Debian's own interpreter, which has python3-pil.
  const auto script = std::filesystem::path(__FILE__).parent_path() / "pillow_text_pcx.py";
  const std::string command = "/usr/bin/python3 '" + script.string() + "' '" + kText + "' '" +
                              kFace + "' " + std::to_string(kHeight) + " " + std::to_string(n);
  FILE* p = popen(command.c_str(), "r");
  if (!p) return 0;
  double rate = 0;
  if (std::fscanf(p, "%lf", &rate) != 1) rate = 0;
  pclose(p);
  return rate;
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

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 2000;
  const auto dir = std::filesystem::temp_directory_path() / "zvx-bench-truetype";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);

  const double library = TextCallsPerSecond(n);
  const double pillow = PillowCallsPerSecond(n);
  std::printf("ZVX_DrawTextTrueTypeW: %8.0f calls per second\n", library);
  if (pillow > 0) {
    std::printf("Pillow 1-bit PCX:      %8.0f per second\n", pillow);
    std::printf("ratio (library / Pillow): %.2f (target > 1)\n", library / pillow);
  }
  for (std::size_t bytes : {16, 64, 512}) RowThroughput(bytes);

  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::filesystem::remove_all(dir);
  return 0;
}
