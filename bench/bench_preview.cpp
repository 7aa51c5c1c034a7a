// Benchmark of the preview (run by hand, not a test): labels rendered per
// second, each one a fresh render of its stream and a PNG file, for the
// sample label and a dense 4 x 6 inch label with ten barcodes and a PDF417
// symbol; against the zint command-line tool drawing the same barcodes as
// PNG files (one run of the tool per barcode, as a script would), as a ratio.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_support.h"
#include "preview/png.h"
#include "preview/preview.h"

namespace {

using zvx::bench::Clock;
using zvx::bench::Seconds;

const std::string kSample =
    "N\r\nQ400,24\r\nq832\r\nR0,0\r\nS4\r\nH12\r\nC0,6,L,+1\r\n,\"Serial\"\r\n\r\n"
    "T30,20,0,3,1,1,N,\"ZORVEX Logistics\"\r\nB30,70,0,1,2,4,80,B,\"SHIP-0042\"\r\n"
    "b520,70,P,240,160,s0,c0,x0,y4,r0,l0,t0,o0,\"TO:Dock 7;ORDER:42;QTY:12\"\r\n"
    "X10,10,4,810,380\r\nLE14,190,792,4\r\nW1,1\r\n";

// A barcode of the dense label: the printer's type, zint's symbology number
// and extra options, and the data.
struct Bar {
  const char* type;
  const char* zint;
  const char* data;
};
const Bar kDenseBars[] = {
    {"1", "20", "SHIP-0042-0001"},    {"3", "8", "CODE39 DENSE"}, {"9", "25", "CODE93 DENSE"},
    {"E30", "13", "590123412345"},    {"E80", "13", "9638507"},   {"UA0", "34", "03600029145"},
    {"UE0", "37", "123456"},          {"2", "3", "1234567890"},   {"K", "18", "A40156B"},
    {"1C", "20", "1234567890123456"},
};
const char* kDensePdf = "FROM:Warehouse 3;TO:Dock 7;ORDER:42;QTY:12;LOT:2026-12-24-0001";

std::string DenseLabel() {
  std::string s = "N\r\nq812\r\nQ1218,24\r\nX5,5,4,807,1213\r\n";
  for (int i = 0; i < 10; ++i) {
    const int x = 20 + (i % 2) * 400;
    const int y = 20 + (i / 2) * 150;
    s += "T" + std::to_string(x) + "," + std::to_string(y) + ",0,2,1,1,N,\"Item " +
         std::to_string(i + 1) + "\"\r\n";
    s += "B" + std::to_string(x) + "," + std::to_string(y + 20) + ",0," + kDenseBars[i].type +
         ",2,5,80,B,\"" + kDenseBars[i].data + "\"\r\n";
  }
  s += "b20,800,P,780,400,s2,c0,x2,y6,r0,l0,t0,o0,\"" + std::string(kDensePdf) + "\"\r\n";
  s += "W1\r\n";
  return s;
}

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
