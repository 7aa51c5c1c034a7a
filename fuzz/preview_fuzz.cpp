// The preview's parser and model printer, and the label check on what it
// records, on any bytes, within the bounds
// `zvxlab preview` has by default: nothing may crash, every label drawn has
// the size reported, and no input may take more time or memory than those
// bounds allow (scripts/fuzz.sh's -timeout and -rss_limit_mb say how much).
// The bounds on time (dots drawn, bytes read) are a 32nd of the tool's: the
// fuzzing build runs about that much slower, so that an input takes as long
// as the worst job takes the tool; the bounds on memory are the tool's.
//
// An input is a stream as it is, unless its first byte is 0xFF (no command
// starts so): small inputs then reach large streams. The second byte says
// how many times the head of the rest is repeated (up to 4096), the third
// where the head ends; what follows it comes once. Thus "LE0,0,4096,8192" a
// thousand times and then "W1" is an input of a few bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "preview/check.h"
#include "preview/preview.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr int kSlower = 32;
  zvx::preview::CheckOptions check;
  zvx::preview::Options& options = check.render;
  options.maxDots /= kSlower;
  options.maxInput /= kSlower;
  std::vector<std::uint8_t> stream(data, data + size);
  if (size >= 3 && data[0] == 0xFF) {
    const int repeats = 1 << (data[1] % 13);
    const std::size_t headEnd = 3 + (size - 3) * data[2] / 256;
    stream.clear();
    for (int n = 0; n < repeats && stream.size() <= options.maxInput; ++n)
      stream.insert(stream.end(), data + 3, data + headEnd);
    stream.insert(stream.end(), data + headEnd, data + size);
  }
  const zvx::preview::CheckReport checked = zvx::preview::Check(
      stream, check, [](const zvx::preview::Image& image, const zvx::preview::LabelInfo& info) {
        if (image.width != info.width || image.height != info.height ||
            image.ink.size() != static_cast<std::size_t>(image.width) * image.height)
          std::abort();
      });
  const zvx::preview::Report& report = checked.report;
  if (zvx::preview::FormatText(report).empty() || zvx::preview::FormatJson(report).empty() ||
      zvx::preview::FormatText(checked).empty() || zvx::preview::FormatJson(checked).empty())
    std::abort();
  return 0;
}
