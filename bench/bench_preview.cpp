// Benchmark of the preview (run by hand, not a test): labels per second, each
// one a fresh render of its stream stored as a new PNG file, for the sample
// label and a dense 4 x 6 inch label with ten barcodes and a PDF417 symbol,
// against what a user would pick instead, each timed in-process with its
// set-up outside the clock:
// - libzint alone: the label's symbols (same symbologies, data, module width
//   and heights in dots), each encoded afresh and written by libzint's own
//   PNG output (ZBarcode_Print, a 1-bit PNG per symbol);
// - Pillow drawing the whole label (texts, boxes, lines, and the symbols from
//   libzint through ctypes) and saving it as a 1-bit PNG (pillow_label.py).
// Where the label check is built, also the check of the dense label (as
// `zvxlab check` runs it: the rules, and the read-back with zxing-cpp where
// the bench is built with it) against its preview.
// The sides run in turns, round by round (Pillow in an interpreter of its
// own each round); the best round of each side counts, and the ratios are of
// those.
#include <zint.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_labels.h"
#include "bench_support.h"
#include "preview/png.h"
#include "preview/preview.h"

#if __has_include("preview/check.h") && __has_include("read_back.h")
#include "preview/check.h"
#include "read_back.h"
#define ZVX_BENCH_CHECK 1
#endif

namespace {

using zvx::bench::Clock;
using zvx::bench::Seconds;

constexpr int kRounds = 5;

// A symbol of a label as libzint takes it. libzint's raster output draws a
// module as 2 pixels at scale 1, the labels' module width in dots.
struct ZintSymbol {
  int symbology;
  const char* data;
  int option1 = -1;      // PDF417: security level
  int option2 = 0;       // PDF417: columns
  float barHeight = 40;  // linear symbols: 80 dots
  int rowHeight = 0;     // PDF417: dots per row
};

struct Label {
  const char* name;
  const char* pillowName;  // the label's name in pillow_label.py
  std::string stream;
  std::vector<ZintSymbol> symbols;
};

Label SampleLabel() {
  // Three columns: the widest PDF417 within 240 dots, as the preview fits it.
  return {"sample label",
          "sample",
          zvx::bench::kSample,
          {{BARCODE_CODE128, "SHIP-0042"}, {BARCODE_PDF417, zvx::bench::kSamplePdf, 0, 3, 0, 6}}};
}

Label DenseLabel() {
  Label label{"dense 4x6", "dense", zvx::bench::DenseLabel(), {}};
  for (const zvx::bench::Bar& bar : zvx::bench::kDenseBars)
    label.symbols.push_back({bar.symbology, bar.data});
  // Eighteen columns: the widest within 780 dots.
  label.symbols.push_back({BARCODE_PDF417, zvx::bench::kDensePdf, 2, 18, 0, 6});
  return label;
}

// Runs `round` in a new, empty directory, removed afterwards: each label the
// round writes is a new file under a name of its own, and each round starts
// from the same empty directory. Returns what `round` returns.
template <class Round>
double InNewDirectory(const Round& round) {
  const std::filesystem::path dir = std::filesystem::current_path() / "round";
  std::filesystem::create_directory(dir);
  std::filesystem::current_path(dir);
  const double rate = round();
  std::filesystem::current_path(dir.parent_path());
  std::filesystem::remove_all(dir);
  return rate;
}

// Renders the label `n` times afresh, each image a new PNG file.
double PreviewLabelsPerSecond(const Label& label, int n) {
  return InNewDirectory([&] {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(label.stream.data());
    int labels = 0;
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
      const std::string path = "preview-" + std::to_string(i) + ".png";
      zvx::preview::Render({bytes, label.stream.size()},
                           [&](const zvx::preview::Image& image, const zvx::preview::LabelInfo&) {
                             std::string error;
                             if (zvx::preview::WritePng(image, 1, path, &error)) ++labels;
                           });
    }
    return labels / Seconds(Clock::now() - start);
  });
}

struct ZintDelete {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using ZintHandle = std::unique_ptr<zint_symbol, ZintDelete>;

// A symbol set up as the label draws it, `height` modules tall, encoded and
// ready to be written.
ZintHandle Make(const ZintSymbol& symbol, float height) {
  ZintHandle s(ZBarcode_Create());
  s->symbology = symbol.symbology;
  s->option_1 = symbol.option1;
  s->option_2 = symbol.option2;
  s->height = height;
  if (ZBarcode_Encode(s.get(), reinterpret_cast<const unsigned char*>(symbol.data),
                      static_cast<int>(std::strlen(symbol.data))) >= ZINT_ERROR)
    return nullptr;
  return s;
}

// The symbols' heights in modules, found outside the clock: PDF417 rows
// come out 3 modules tall unless the symbol's height makes them `rowHeight`
// dots, once its rows are known.
std::vector<float> Heights(const Label& label) {
  std::vector<float> heights;
  for (const ZintSymbol& symbol : label.symbols) {
    float height = symbol.barHeight;
    if (symbol.rowHeight > 0) {
      const ZintHandle s = Make(symbol, 0);
      height = s ? static_cast<float>(s->rows * symbol.rowHeight) / 2 : 0;
    }
    heights.push_back(height);
  }
  return heights;
}

// libzint encoding the label's symbols `n` times afresh, each written to a
// new PNG file: labels' worth of symbols per second.
double ZintLabelsPerSecond(const Label& label, const std::vector<float>& heights, int n) {
  return InNewDirectory([&] {
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) {
      for (std::size_t k = 0; k < label.symbols.size(); ++k) {
        const ZintHandle s = Make(label.symbols[k], heights[k]);
        if (!s) return 0.0;
        std::snprintf(s->outfile, sizeof s->outfile, "zint-%d-%zu.png", i, k);
        if (ZBarcode_Print(s.get(), 0) >= ZINT_ERROR) return 0.0;
      }
    }
    return n / Seconds(Clock::now() - start);
  });
}

// Pillow drawing the whole label `n` times, timed inside its interpreter
// (started, and its fonts loaded, outside the clock); 0 when it cannot run.
double PillowLabelsPerSecond(const Label& label, int n) {
  // Debian's own interpreter, which has python3-pil.
  const auto script = std::filesystem::path(__FILE__).parent_path() / "pillow_label.py";
  const std::string command = "/usr/bin/python3 '" + script.string() + "' " + label.pillowName +
                              " " + std::to_string(n) + " 1";
  return zvx::bench::RateFromScript(command);
}

#ifdef ZVX_BENCH_CHECK
// The check of the label `n` times afresh, as `zvxlab check` runs it.
double CheckLabelsPerSecond(const Label& label, const zvx::preview::CheckOptions& options, int n) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(label.stream.data());
  int labels = 0;
  const auto start = Clock::now();
  for (int i = 0; i < n; ++i)
    labels += static_cast<int>(
        zvx::preview::Check({bytes, label.stream.size()}, options).report.labels.size());
  return labels / Seconds(Clock::now() - start);
}

// The check against the preview (render and PNG file) of the same label;
// with a reader, also the check's rules alone.
void CompareCheck(const Label& label, int n) {
  const zvx::preview::CheckOptions options = zvx::tool::CheckOptions({}, false);
  zvx::preview::CheckOptions rules = options;
  rules.readBack = {};
  CheckLabelsPerSecond(label, options, 1);
  double check = 0;
  double ruled = 0;
  double preview = 0;
  for (int round = 0; round < kRounds; ++round) {
    check = std::max(check, CheckLabelsPerSecond(label, options, n));
    if (options.readBack) ruled = std::max(ruled, CheckLabelsPerSecond(label, rules, n));
    preview = std::max(preview, PreviewLabelsPerSecond(label, n));
  }
  std::printf("%-13s check %7.1f labels/s (%s)   preview %7.1f labels/s\n", label.name, check,
              options.readBack ? "rules and read-back" : "rules; no reader", preview);
  if (check > 0 && preview > 0)
    std::printf("%-13s ratio (check time / preview time): %.2f\n", label.name, preview / check);
  if (ruled > 0 && preview > 0)
    std::printf("%-13s check's rules alone %7.1f labels/s, ratio to the preview %.2f\n", label.name,
                ruled, preview / ruled);
}
#endif

void Compare(const Label& label, int n) {
  const std::vector<float> heights = Heights(label);
  // Outside the clock: the face found and opened, libzint's tables touched.
  PreviewLabelsPerSecond(label, 1);
  ZintLabelsPerSecond(label, heights, 1);
  double preview = 0;
  double zint = 0;
  double pillow = 0;
  for (int round = 0; round < kRounds; ++round) {
    preview = std::max(preview, PreviewLabelsPerSecond(label, n));
    zint = std::max(zint, ZintLabelsPerSecond(label, heights, n));
    pillow = std::max(pillow, InNewDirectory([&] { return PillowLabelsPerSecond(label, n); }));
  }
  std::printf(
      "%-13s preview %7.1f labels/s   libzint (symbols only) %7.1f labels/s   "
      "Pillow + libzint %7.1f labels/s\n",
      label.name, preview, zint, pillow);
  if (preview > 0 && zint > 0)
    std::printf("%-13s ratio (preview time / libzint time): %.2f\n", label.name, zint / preview);
  if (preview > 0 && pillow > 0)
    std::printf("%-13s ratio (Pillow time / preview time): %.2f\n", label.name, preview / pillow);
  if (pillow <= 0)
    std::printf("%-13s Pillow did not run: it needs /usr/bin/python3 with python3-pil\n",
                label.name);
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  zvx::bench::ScratchDirectory scratch("zvx-bench-preview");
  Compare(SampleLabel(), n);
  const Label dense = DenseLabel();
  Compare(dense, n);
#ifdef ZVX_BENCH_CHECK
  CompareCheck(dense, n);
#endif
  return 0;
}
