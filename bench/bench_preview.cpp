// Benchmark of the preview (run by hand, not a test): labels rendered per
// second, each one a fresh render of its stream and a PNG file, for the
// sample label and a dense 4 x 6 inch label with ten barcodes and a PDF417
// symbol; against the zint command-line tool drawing the same barcodes as
// PNG files (one run of the tool per barcode, as a script would), as a ratio.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_labels.h"
#include "bench_support.h"
#include "preview/png.h"
#include "preview/preview.h"

namespace {

using zvx::bench::Bar;
using zvx::bench::Clock;
using zvx::bench::DenseLabel;
using zvx::bench::kDenseBars;
using zvx::bench::kDensePdf;
using zvx::bench::kSample;
using zvx::bench::Seconds;

// Renders `stream` `n` times afresh, each label stored as a PNG file.
double LabelsPerSecond(const std::string& stream, int n) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(stream.data());
  int labels = 0;
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i) {
    zvx::preview::Render({bytes, stream.size()},
                         [&](const zvx::preview::Image& image, const zvx::preview::LabelInfo&) {
                           std::string error;
                           if (zvx::preview::WritePng(image, 1, "label.png", &error)) ++labels;
                         });
  }
  return labels / Seconds(Clock::now() - start);
}

// The zint tool drawing the label's barcodes, each into its own PNG file:
// labels' worth of barcodes per second.
double ZintLabelsPerSecond(const std::vector<std::string>& commands, int n) {
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i)
    for (const std::string& c : commands)
      if (std::system(c.c_str()) != 0) return 0;
  return n / Seconds(Clock::now() - start);
}

std::string Zint(const char* symbology, const std::string& data, const char* extra = "") {
  return std::string("zint -b ") + symbology + " --scale=1 --height=40 " + extra +
         " -o zint.png -d '" + data + "' >/dev/null 2>&1";
}

void Compare(const char* name, const std::string& stream, const std::vector<std::string>& zint,
             int n) {
  const double ours = LabelsPerSecond(stream, n);
  const double theirs = ZintLabelsPerSecond(zint, std::max(1, n / 10));
  std::printf("%-14s preview %8.1f labels/s   zint (barcodes only) %7.1f labels/s   ratio %.1f\n",
              name, ours, theirs, theirs > 0 ? ours / theirs : 0.0);
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 200;
  zvx::bench::ScratchDirectory scratch("zvx-bench-preview");
  if (std::system("zint --version >/dev/null 2>&1") != 0) {
    std::printf("the zint tool is missing (Debian package zint)\n");
    return 1;
  }
  Compare("sample label", kSample,
          {Zint("20", "SHIP-0042"), Zint("55", "TO:Dock 7;ORDER:42;QTY:12", "--cols=3")}, n);
  std::vector<std::string> dense;
  for (const Bar& b : kDenseBars) dense.push_back(Zint(b.zint, b.data));
  dense.push_back(Zint("55", kDensePdf));
  Compare("dense 4x6", DenseLabel(), dense, n);
  return 0;
}
