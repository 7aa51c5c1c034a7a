// zvxlab preview JOB: one PNG per label set and the report on stdout.
#include "preview/preview.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "preview/png.h"
#include "subcommands.h"

namespace zvx::tool {

namespace {

namespace fs = std::filesystem;

struct PreviewArgs {
  std::string job;
  std::string output = "label.png";
  int scale = 1;
  bool json = false;
  bool terminal = false;
};

// "label.png" -> "label-3.png"
std::string NumberedName(const std::string& output, int n) {
  const fs::path p(output);
  fs::path numbered = p.parent_path() / (p.stem().string() + "-" + std::to_string(n));
  numbered += p.extension();
  return numbered.string();
}

// The picture in half-block characters, at most `columns` wide: each
// character is two rows of cells, a cell black when any dot in it is.
void DrawInTerminal(const preview::Image& image, int columns, std::ostream& out) {
  const int step = std::max(1, (image.width + columns - 1) / columns);
  const auto cell = [&](int cx, int cy) {
    for (int y = cy * step; y < std::min(image.height, (cy + 1) * step); ++y)
      for (int x = cx * step; x < std::min(image.width, (cx + 1) * step); ++x)
        if (image.At(x, y)) return true;
    return false;
  };
  const int w = (image.width + step - 1) / step;
  const int h = (image.height + step - 1) / step;
  for (int cy = 0; cy < h; cy += 2) {
    for (int cx = 0; cx < w; ++cx) {
      const bool top = cell(cx, cy);
      const bool bottom = cy + 1 < h && cell(cx, cy + 1);
      out << (top ? (bottom ? "\u2588" : "\u2580") : (bottom ? "\u2584" : " "));
    }
    out << "\n";
  }
}

int RunPreview(const PreviewArgs& a) {
  std::ifstream in(a.job, std::ios::binary);
  if (!in) {
    std::cerr << "zvxlab preview: cannot read " << a.job << "\n";
    return 2;
  }
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  int failed = 0;
  std::vector<std::string> written;
  const preview::LabelSink sink = [&](const preview::Image& image, const preview::LabelInfo& info) {
    // Numbered from the first; a single label is renamed at the end.
    const std::string file = NumberedName(a.output, info.index);
    std::string error;
    if (!preview::WritePng(image, a.scale, file, &error)) {
      std::cerr << "zvxlab preview: " << error << "\n";
      ++failed;
    }
    written.push_back(file);
    if (a.terminal) DrawInTerminal(image, 80, a.json ? std::cerr : std::cout);
  };
  preview::Report report = preview::Render(bytes, sink);
  if (report.labels.size() == 1 && !failed) {
    std::error_code ec;
    fs::rename(written[0], a.output, ec);
    written[0] = ec ? written[0] : a.output;
  }
  for (std::size_t i = 0; i < report.labels.size(); ++i) report.labels[i].file = written[i];
  std::cout << (a.json ? preview::FormatJson(report) : preview::FormatText(report));
  return failed ? 2 : 0;
}

}  // namespace

void AddPreview(CLI::App& app, int& status) {
  auto args = std::make_shared<PreviewArgs>();
  CLI::App* sub = app.add_subcommand("preview", "Draw the labels a job prints as PNG files");
  sub->add_option("JOB", args->job, "The job: a capture file (PBuffi.txt) or a stored job")
      ->required();
  sub->add_option("-o,--output", args->output,
                  "PNG file; several label sets give NAME-1.png, NAME-2.png, ...")
      ->capture_default_str();
  sub->add_option("--scale", args->scale, "Pixels per dot")
      ->check(CLI::Range(1, 16))
      ->capture_default_str();
  sub->add_flag("--json", args->json, "The report as JSON");
  sub->add_flag("--terminal", args->terminal, "Also draw each label with half-block characters");
  sub->callback([args, &status] { status = RunPreview(*args); });
}

}  // namespace zvx::tool
