// The preview: a model printer at 203 dpi that reads a command stream (the
// capture file, or any stored job) and draws each printed label set as a
// monochrome image, with a report of what it could not draw exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "preview/image.h"
#include "preview/report.h"

namespace zvx::preview {

struct Options {
  // Label sets drawn at most; later sets are counted, not drawn.
  int maxLabels = 1000;
};

// Called once per label set, in print order, with the set's image.
using LabelSink = std::function<void(const Image&, const LabelInfo&)>;

// Interprets `stream` from start to end. Never throws for any input: what it
// cannot interpret is skipped and reported.
Report Render(std::span<const std::uint8_t> stream, const LabelSink& sink,
              const Options& options = {});

}  // namespace zvx::preview
