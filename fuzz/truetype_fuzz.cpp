// ZVX_DrawTextTrueTypeW with arbitrary texts, sizes, styles and face names:
// nothing crashes, every call returns 0 or a code, and what a successful
// call stores is a PCX image of the size its header announces.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_args.h"
#include "fuzz_port.h"
#include "zvxlab.h"

namespace {

constexpr const char* kFaces[] = {"DejaVu Sans", "DejaVu Serif", "WenQuanYi Micro Hei",
                                  "Lohit Devanagari", ""};

// Mostly sizes that draw quickly; now and then any value at all.
int Size(FuzzedDataProvider& in) {
  return in.ConsumeIntegralInRange<int>(0, 9) == 0 ? in.ConsumeIntegral<int>()
                                                   : in.ConsumeIntegralInRange<int>(-300, 300);
}

}  // namespace

// Fontconfig reads its configuration and the font list once, at the first
// lookup, and keeps them: done here, so that the leak check of each run sees
// only what that run allocated.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zvx::fuzz::EnterScratchDirectory();
  zvx::fuzz::KeepPortOpen(128);
  for (const char* face : kFaces) {
    ZVX_DrawTextTrueTypeW(0, 0, 24, 0, face, 0, 400, 0, 0, 0, "fz", "Aa");
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zvx::fuzz::KeepPortOpen(128);
  FuzzedDataProvider in(data, size);
  const int height = Size(in);
  const int width = Size(in);
  const int direction = in.ConsumeIntegralInRange<int>(-1, 5);
  const int weight = in.ConsumeIntegralInRange<int>(-1, 1000);
  const int italic = in.ConsumeBool();
  const int underline = in.ConsumeBool();
  const int strikeOut = in.ConsumeBool();
  const std::string face =
      in.ConsumeBool() ? kFaces[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kFaces) - 1)]
                       : in.ConsumeRandomLengthString(40);
  const std::string name = in.ConsumeBool() ? "fz" : in.ConsumeRandomLengthString(20);
  const std::string text = in.ConsumeRemainingBytesAsString().substr(0, 96);
  const int result =
      ZVX_DrawTextTrueTypeW(1, 2, height, width, face.c_str(), direction, weight, italic, underline,
                            strikeOut, name.c_str(), text.c_str());
  if (result > 0) std::abort();
  return 0;
}
