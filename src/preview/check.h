// The label check: renders a command stream and says, per label and field,
// what will not print or scan as meant: fields off the label, quiet zones
// cut or inked, ink over texts and barcodes, modules too small, PDF417
// symbols that do not fit, human-readable lines cut, lines skipped, and
// (given a reader) barcodes that do not read back from the printed picture.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "preview/image.h"
#include "preview/preview.h"
#include "preview/report.h"

namespace zvx::preview {

enum class Severity { kError, kWarning, kAdvice };

struct Finding {
  int label = 0;  // 1-based; 0 for the stream as a whole (skipped lines)
  int line = 0;
  std::string field;      // "text", "barcode", "PDF417", "line", "box", ...
  std::string symbology;  // barcodes and PDF417: "Code 128", "EAN-13", ...
  Severity severity = Severity::kError;
  std::string check;  // off-label, quiet-zone, overlap, module-size, pdf417-fit,
                      // readable-line, skipped, read-back
  std::string text;
};

// What a reader found in `picture` (a barcode with its quiet zone, white
// around it, upright: its modules run to the right) for a symbol of
// `symbology`: `checked` false when it cannot
// read that symbology; else `found` and the text read.
struct ReadBackResult {
  bool checked = false;
  bool found = false;
  std::string text;
};
using ReadBack = std::function<ReadBackResult(const Image& picture, const std::string& symbology)>;

// The render's options (its resolution among them: module sizes are in its
// dots), whether warnings count as errors, and the reader of the read-back.
struct CheckOptions {
  Options render;
  bool strict = false;
  ReadBack readBack;  // none: read-back is not run
};

struct CheckReport {
  Report report;  // the render's own
  std::vector<Finding> findings;
  bool strict = false;
  bool readBackRun = false;

  int Count(Severity severity) const;
  // An error, or a warning when strict.
  bool Failed() const;
};

// Renders `stream` as Render does, handing each label to `sink` too, and
// checks every label drawn. Never throws for any input.
CheckReport Check(std::span<const std::uint8_t> stream, const CheckOptions& options,
                  const LabelSink& sink = {});

std::string FormatText(const CheckReport& report);
std::string FormatJson(const CheckReport& report);

}  // namespace zvx::preview
