// The preview: a model printer at 203, 300 or 600 dpi that reads a command
// stream (the capture file, or any stored job) and draws each printed label
// set as a monochrome image, with a report of what it could not draw exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "preview/image.h"
#include "preview/report.h"

namespace zvx::preview {

class LayoutRecorder;

// The bounds of one render, so that its memory and time stay within a known
// amount whatever the stream holds. Each bound met is a warning at the line
// where it was met.
struct Options {
  // The printer's resolution: 203, 300 or 600 dots per inch (another is
  // drawn at 203, with a warning). The stream's positions and sizes are in
  // its dots; what it has in inches follows it: the label without a size
  // command (4 x 6 inches) and the resident fonts' cells (see resident_font.h).
  int dpi = 203;
  // Label sets drawn at most; later sets are counted, not drawn.
  int maxLabels = 1000;
  // Dots drawn at most: each label counts its dots times `pixelsPerDot`,
  // each field the dots it covers on the label (and the size of a mask or
  // graphic made for it, and a dot per byte of its data). Past it the label
  // in hand and all later ones are counted, not drawn.
  long long maxDots = 1LL << 31;
  // What the sink makes of each dot of a label (a PNG at scale s: s * s pixels).
  long long pixelsPerDot = 1;
  // Bytes of the stream read at most; the rest is not read.
  std::size_t maxInput = std::size_t{64} << 20;
  // Bytes of field masks (text, barcodes, PDF417) kept from one label to the
  // next; masks beyond it are made again for each label, the same.
  std::size_t maxKeptMasks = std::size_t{32} << 20;
  // Told where each field of each label lies and what it inks (the label
  // check); none, nothing is recorded.
  LayoutRecorder* layout = nullptr;
};

// Whether `dpi` is a printer's resolution: 203, 300 or 600.
bool SupportedDpi(int dpi);

// Called once per label set, in print order, with the set's image.
using LabelSink = std::function<void(const Image&, const LabelInfo&)>;

// Interprets `stream` from start to end. Never throws for any input: what it
// cannot interpret is skipped and reported.
Report Render(std::span<const std::uint8_t> stream, const LabelSink& sink,
              const Options& options = {});

}  // namespace zvx::preview
