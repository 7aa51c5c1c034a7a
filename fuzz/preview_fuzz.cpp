// The preview's parser and model printer on any bytes: nothing may crash,
// hang or grow without bound, and every label drawn has the size reported.
#include <cstdint>
#include <cstdlib>

#include "preview/preview.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zvx::preview::Options options;
  options.maxLabels = 3;
  const zvx::preview::Report report = zvx::preview::Render(
      {data, size},
      [](const zvx::preview::Image& image, const zvx::preview::LabelInfo& info) {
        if (image.width != info.width || image.height != info.height ||
            image.ink.size() != static_cast<std::size_t>(image.width) * image.height)
          std::abort();
      },
      options);
  if (zvx::preview::FormatText(report).empty() || zvx::preview::FormatJson(report).empty())
    std::abort();
  return 0;
}
