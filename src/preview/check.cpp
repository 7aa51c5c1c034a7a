#include "preview/check.h"

#include <algorithm>
#include <tuple>

#include "preview/check_rules.h"
#include "preview/layout.h"

namespace zvx::preview {

namespace {

// The preview's warning that the readable-line check says again.
constexpr std::string_view kReadableCut = "human-readable line is cut";

}  // namespace

int CheckReport::Count(Severity severity) const {
  return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                        [&](const Finding& f) { return f.severity == severity; }));
}

bool CheckReport::Failed() const {
  return Count(Severity::kError) > 0 || (strict && Count(Severity::kWarning) > 0);
}

CheckReport Check(std::span<const std::uint8_t> stream, const CheckOptions& options,
                  const LabelSink& sink) {
  CheckReport out;
  out.strict = options.strict;
  out.readBackRun = static_cast<bool>(options.readBack);
  // The recorder hands over each label's layout just before the sink gets
  // its picture; the layout stays as it is until the next label begins.
  const LabelLayout* layout = nullptr;
  LayoutRecorder recorder([&layout](const LabelLayout& l) { layout = &l; });
  ReadBackMemo memo;
  const int dpi = SupportedDpi(options.render.dpi) ? options.render.dpi : 203;
  Options render = options.render;
  render.layout = &recorder;
  const LabelSink checked = [&](const Image& image, const LabelInfo& info) {
    if (layout) {
      CheckLabel(*layout, info.index, dpi, out.findings);
      if (options.readBack)
        ReadBackLabel(*layout, image, info.index, dpi, options.readBack, memo, out.findings);
    }
    layout = nullptr;
    if (sink) sink(image, info);
  };
  out.report = Render(stream, checked, render);
  // Every line the preview could not use, but for what a check said already.
  for (const Note& n : out.report.warnings) {
    const bool said = n.text.find(kReadableCut) != std::string::npos &&
                      std::any_of(out.findings.begin(), out.findings.end(), [&](const Finding& f) {
                        return f.line == n.line && f.check == "readable-line";
                      });
    if (said) continue;
    Finding f;
    f.line = n.line;
    f.severity = Severity::kWarning;
    f.check = "skipped";
    f.text = n.text;
    out.findings.push_back(std::move(f));
  }
  // By label, then line; the stream's own findings last.
  std::stable_sort(
      out.findings.begin(), out.findings.end(), [](const Finding& a, const Finding& b) {
        const auto key = [](const Finding& f) { return std::tuple(f.label == 0, f.label, f.line); };
        return key(a) < key(b);
      });
  return out;
}

}  // namespace zvx::preview
