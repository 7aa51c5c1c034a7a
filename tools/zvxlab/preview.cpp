// zvxlab preview JOB: the label sets as pictures (a PNG or an SVG each, or
// one PDF of a page each) and the report on stdout. The job is read up to a
// bound, drawn within the render's bounds, and every file is made new and
// renamed into place; nothing it reads ends the tool other than with a
// message.
#include "preview/preview.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "bounds.h"
#include "label_input.h"
#include "preview/check.h"
#include "preview/encode.h"
#include "preview/file_names.h"
#include "read_back.h"
#include "read_job.h"
#include "subcommands.h"

namespace zvx::tool {

namespace {

struct PreviewArgs {
  std::string job;
  std::string output = "label.png";
  int scale = 1;
  int dpi = 203;
  int rotate = 0;
  bool json = false;
  bool terminal = false;
  bool check = false;
  bool strict = false;
  preview::Options limits;
  LabelRequest labels;
};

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
  preview::Format format = preview::Format::kPng;
  if (!preview::FormatOf(a.output, &format)) {
    std::cerr << "zvxlab preview: " << a.output << ": the output is a .png, .pdf or .svg file\n";
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (const int r = ReadJobOrLabels(a.job, a.limits.maxInput, a.labels, &bytes, &error); r != 0) {
    std::cerr << "zvxlab preview: " << error << "\n";
    return r;
  }
  const preview::Page page{a.dpi, a.scale, a.rotate};
  int failed = 0;
  std::vector<std::string> written;
  const auto fail = [&] {
    std::cerr << "zvxlab preview: " << error << "\n";
    ++failed;
  };
  const auto store = [&](const preview::Image& image, const std::string& file) {
    const bool ok = preview::WriteFile({&image}, format, page, file, &error);
    if (!ok) fail();
    written.push_back(ok ? file : "");  // the report names only the files written
  };
  // A PDF takes each label as a page as it comes; after a failure, no more.
  preview::LabelFile pdf;
  bool pdfMade = false;
  const auto addPage = [&](const preview::Image& image) {
    written.push_back(a.output);
    if (failed) return;
    if (!pdfMade) pdfMade = pdf.Create(format, page, a.output, &error);
    if (!pdfMade || !pdf.Add(image, &error)) fail();
  };
  // Else the first label waits for a second: alone, it is NAME.png, else NAME-1.png.
  std::optional<preview::Image> first;
  const preview::LabelSink sink = [&](const preview::Image& image, const preview::LabelInfo& info) {
    if (preview::HoldsAllLabels(format)) {
      addPage(image);
    } else if (info.index == 1) {
      first = image;
    } else {
      if (first) store(*first, preview::NumberedFileName(a.output, 1));
      first.reset();
      store(image, preview::NumberedFileName(a.output, info.index));
    }
    if (a.terminal) DrawInTerminal(image, 80, a.json ? std::cerr : std::cout);
  };
  preview::Options limits = a.limits;
  limits.dpi = a.dpi;
  // What each dot becomes in the file: `scale` x `scale` pixels of a PNG.
  if (format == preview::Format::kPng)
    limits.pixelsPerDot = static_cast<long long>(a.scale) * a.scale;
  std::optional<preview::CheckReport> checked;
  preview::Report rendered;
  if (a.check)
    checked = preview::Check(bytes, CheckOptions(limits, a.strict), sink);
  else
    rendered = preview::Render(bytes, sink, limits);
  preview::Report& report = checked ? checked->report : rendered;
  if (first) store(*first, a.output);
  if (pdfMade && !failed && !pdf.Commit(&error)) fail();
  // A PDF that failed is not written at all: no label names it.
  if (preview::HoldsAllLabels(format) && failed) std::fill(written.begin(), written.end(), "");
  for (std::size_t i = 0; i < report.labels.size(); ++i) report.labels[i].file = written[i];
  // With --json the check's JSON holds the report; in text the check follows it.
  if (!a.json || !checked)
    std::cout << (a.json ? preview::FormatJson(report) : preview::FormatText(report));
  if (checked)
    std::cout << (a.json ? preview::FormatJson(*checked) : preview::FormatText(*checked));
  if (failed) return 2;
  if (report.notALabelStream) return kUnreadable;  // an input that cannot be read as labels
  return checked && checked->Failed() ? 1 : 0;
}

// Whatever goes wrong, a message and status 2; memory running out (a
// limit of the process below what the bounds allow) included.
int RunPreviewSafely(const PreviewArgs& a) {
  try {
    return RunPreview(a);
  } catch (const std::bad_alloc&) {
    std::cerr << "zvxlab preview: out of memory; lower --max-input, --max-dots or --max-labels\n";
  } catch (const std::exception& e) {
    std::cerr << "zvxlab preview: " << e.what() << "\n";
  }
  return 2;
}

}  // namespace

void AddPreview(CLI::App& app, int& status) {
  auto args = std::make_shared<PreviewArgs>();
  CLI::App* sub =
      app.add_subcommand("preview", "Draw the labels a job prints as PNG, PDF or SVG files");
  sub->add_option("JOB", args->job,
                  "The job: a capture file (PBuffi.txt), a stored job, or a label file (.json)")
      ->required();
  AddLabelOptions(sub, args->labels);
  sub->add_option("-o,--output", args->output,
                  "PNG, PDF or SVG file, by its extension; a PDF holds a page per label set, "
                  "else several sets give NAME-1.png, NAME-2.png, ...")
      ->capture_default_str();
  sub->add_option("--scale", args->scale, "Pixels per dot of a PNG")
      ->check(CLI::Range(1, 16))
      ->capture_default_str();
  sub->add_option("--dpi", args->dpi,
                  "The printer's dots per inch: its dots, resident fonts and default label "
                  "size, and the files' physical size")
      ->check(CLI::IsMember({203, 300, 600}))
      ->capture_default_str();
  sub->add_option("--rotate", args->rotate,
                  "Turn the pictures clockwise by 0, 90, 180 or 270 degrees")
      ->check(CLI::IsMember({0, 90, 180, 270}))
      ->capture_default_str();
  sub->add_flag("--json", args->json, "The report as JSON");
  sub->add_flag("--terminal", args->terminal, "Also draw each label with half-block characters");
  AddBounds(*sub, args->limits);
  CLI::Option* check =
      sub->add_flag("--check", args->check, "Also check the labels, as zvxlab check does");
  sub->add_flag("--strict", args->strict, "With --check: warnings fail the check too")
      ->needs(check);
  sub->callback([args, &status] { status = RunPreviewSafely(*args); });
}

}  // namespace zvx::tool
