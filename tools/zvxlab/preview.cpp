// zvxlab preview JOB: the label sets as pictures (a PNG or an SVG each, or
// one PDF of a page each) and the report on stdout. The job is read up to a
// bound, drawn within the render's bounds, and every file is made new and
// renamed into place; nothing it reads ends the tool other than with a
// message.
#include "preview/preview.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "preview/encode.h"
#include "preview/file_names.h"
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
  preview::Options limits;
};

struct FdClose {
  explicit FdClose(int fd) : fd(fd) {}
  ~FdClose() { ::close(fd); }
  FdClose(const FdClose&) = delete;
  FdClose& operator=(const FdClose&) = delete;
  int fd;
};

// The job's first `limit` + 1 bytes (one past the bound, so that the render
// sees the job is longer). Only a regular file or a pipe is read: a
// directory or a device is refused, with `error` set.
bool ReadJob(const std::string& path, std::size_t limit, std::vector<std::uint8_t>* bytes,
             std::string* error) {
  // Without O_NONBLOCK a named pipe with no writer would block the open.
  const FdClose in(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (in.fd < 0 || ::fstat(in.fd, &st) != 0) {
    *error = path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
    *error = path + (S_ISDIR(st.st_mode) ? ": a directory" : ": not a regular file or a pipe");
    return false;
  }
  ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
  const std::size_t want = limit == SIZE_MAX ? limit : limit + 1;
  bytes->resize(S_ISREG(st.st_mode) ? std::min<std::size_t>(want, st.st_size) : 0);
  std::size_t have = 0;
  for (;;) {
    if (have == bytes->size()) {
      if (have == want) break;
      bytes->resize(std::min(want, std::max<std::size_t>(65536, have * 2)));
    }
    const ssize_t n = ::read(in.fd, bytes->data() + have, bytes->size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = path + ": " + std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  bytes->resize(have);
  return true;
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
  preview::Format format = preview::Format::kPng;
  if (!preview::FormatOf(a.output, &format)) {
    std::cerr << "zvxlab preview: " << a.output << ": the output is a .png, .pdf or .svg file\n";
    return 2;
  }
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadJob(a.job, a.limits.maxInput, &bytes, &error)) {
    std::cerr << "zvxlab preview: cannot read " << error << "\n";
    return 2;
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
  preview::Report report = preview::Render(bytes, sink, limits);
  if (first) store(*first, a.output);
  if (pdfMade && !failed && !pdf.Commit(&error)) fail();
  // A PDF that failed is not written at all: no label names it.
  if (preview::HoldsAllLabels(format) && failed) std::fill(written.begin(), written.end(), "");
  for (std::size_t i = 0; i < report.labels.size(); ++i) report.labels[i].file = written[i];
  std::cout << (a.json ? preview::FormatJson(report) : preview::FormatText(report));
  if (failed) return 2;
  return report.notALabelStream ? 3 : 0;  // an input that cannot be read as labels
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
  sub->add_option("JOB", args->job, "The job: a capture file (PBuffi.txt) or a stored job")
      ->required();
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
  sub->add_option("--max-labels", args->limits.maxLabels,
                  "Label sets drawn at most; later ones are counted")
      ->check(CLI::NonNegativeNumber)
      ->capture_default_str();
  sub->add_option("--max-dots", args->limits.maxDots,
                  "Dots drawn at most (a label's pixels, the dots its fields cover); past it "
                  "drawing stops")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  sub->add_option("--max-input", args->limits.maxInput, "Bytes of the job read at most")
      ->capture_default_str();
  sub->callback([args, &status] { status = RunPreviewSafely(*args); });
}

}  // namespace zvx::tool
