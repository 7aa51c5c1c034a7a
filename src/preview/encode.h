// A label picture encoded as a file: PNG, PDF or SVG, in memory or written
// to a path, at a printer's resolution, scaled and turned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "preview/image.h"

namespace zvx::preview {

enum class Format { kPng, kPdf, kSvg };

// How a picture is laid out: the printer's resolution (203, 300 or 600 dots
// per inch: the physical size stated in PNG, the page size in PDF and SVG),
// pixels per dot of a PNG, and a turn of the whole picture (0, 90, 180 or
// 270 degrees clockwise).
struct Page {
  int dpi = 203;
  int scale = 1;
  int rotate = 0;
};

// The format named by a file's extension (".png", ".pdf", ".svg", any case);
// false otherwise.
bool FormatOf(const std::string& path, Format* format);

// Encodes `labels` into one file's bytes: a PDF holds one page per label, a
// PNG or an SVG exactly one label (more is an error). The same labels and
// page give the same bytes every time. False with `error` set on failure.
bool Encode(const std::vector<const Image*>& labels, Format format, const Page& page,
            std::vector<std::uint8_t>* out, std::string* error);

// The same written to `path` through a new file renamed into place (see
// output_file.h): whatever stands at `path`, a link included, is replaced
// and never written through, and a failure leaves nothing behind.
bool WriteFile(const std::vector<const Image*>& labels, Format format, const Page& page,
               const std::string& path, std::string* error);

// Whether a file of `format` holds every label, a page each (PDF), rather
// than one (PNG, SVG).
bool HoldsAllLabels(Format format);

// A file given its labels one at a time as they are drawn, so that a long
// job is never held whole: WriteFile's file, made at Create, each label
// encoded as it is added, put in place at Commit. A file not committed is
// removed.
class LabelFile {
 public:
  LabelFile();
  ~LabelFile();
  LabelFile(const LabelFile&) = delete;
  LabelFile& operator=(const LabelFile&) = delete;

  // Each call false with `error` set on failure; after one, the file is
  // given up.
  bool Create(Format format, const Page& page, const std::string& path, std::string* error);
  bool Add(const Image& label, std::string* error);
  bool Commit(std::string* error);  // at least one label added

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// LabelFile's counterpart in memory: each label encoded as it is added (a
// PDF's pages as they come, so that the pictures are never held whole), the
// file's bytes given at Finish.
class LabelBytes {
 public:
  LabelBytes(Format format, const Page& page);
  ~LabelBytes();
  LabelBytes(const LabelBytes&) = delete;
  LabelBytes& operator=(const LabelBytes&) = delete;

  // False with `error` set on failure; after one, the bytes are given up.
  bool Add(const Image& label, std::string* error);
  bool Finish(std::vector<std::uint8_t>* out, std::string* error);  // at least one label added

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace zvx::preview
