// Every command builder with arguments chosen from the input, one call after
// another on one connection: nothing may crash, and every call returns 0 or
// a negative code.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_args.h"
#include "fuzz_port.h"
#include "zvxlab.h"

namespace {

using Builder = int (*)(zvx::fuzz::Args&, FuzzedDataProvider&);

// Each builder is a template argument, so every instantiation is an ordinary function that fits
// Builder. The provider goes unnamed because args draws from the same one.
template <auto F>
int Plain(zvx::fuzz::Args& args, FuzzedDataProvider&) {
  return args.Call(F);
}

// The caller's data must hold width x height bytes: the sizes are chosen so.
int BinGraphics(zvx::fuzz::Args& args, FuzzedDataProvider& in) {
  const int x = args.Take<int>();
  const int y = args.Take<int>();
  int width = in.ConsumeIntegralInRange<int>(-4, 64);
  int height = in.ConsumeIntegralInRange<int>(-4, 64);
  // A size that is zero or negative asks for no bytes, so the call below gets a null pointer with
  // the size as chosen.
  const std::vector<std::uint8_t> data = in.ConsumeBytes<std::uint8_t>(
      static_cast<std::size_t>(width > 0 && height > 0 ? width * height : 0));
  // ConsumeBytes returns fewer bytes than asked when the input runs out. With 10 x 5 chosen and 20
  // bytes left, height becomes 0, so the builder is never told of more data than the vector holds.
  if (width > 0 && height > 0 && data.size() < static_cast<std::size_t>(width * height)) height = 0;
  return ZVX_DrawBinGraphics(x, y, width, height, data.empty() ? nullptr : data.data());
}

int RawBytes(zvx::fuzz::Args&, FuzzedDataProvider& in) {
  // The upper bound lies past Pulse's limit of 10240, so its refusal of long data is reached too.
  const std::vector<std::uint8_t> data =
      in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 12000));
  return Pulse(data.data(), in.ConsumeBool() ? static_cast<int>(data.size()) : -1, 0);
}

// The input picks an entry by index: adding, removing or moving one changes what saved inputs
// call.
constexpr Builder kBuilders[] = {
    Plain<ZVX_ClearBuffer>,
    Plain<ZVX_GetInfo>,
    Plain<ZVX_SetDarkness>,
    Plain<ZVX_SetPrintSpeed>,
    Plain<ZVX_SetPrinterState>,
    Plain<ZVX_SetDirection>,
    Plain<ZVX_SetLabelHeight>,
    Plain<ZVX_SetLabelWidth>,
    Plain<ZVX_SetCoordinateOrigin>,
    Plain<ZVX_DisableBackFeed>,
    Plain<ZVX_EnableBackFeed>,
    Plain<ZVX_DisableErrorReport>,
    Plain<ZVX_EnableErrorReport>,
    Plain<ZVX_EnableFlASH>,
    Plain<ZVX_DisableFLASH>,
    Plain<ZVX_DrawLineXor>,
    Plain<ZVX_DrawLineOr>,
    Plain<ZVX_DrawWhiteLine>,
    Plain<ZVX_DrawDiagonal>,
    Plain<ZVX_DrawRectangle>,
    Plain<ZVX_PrintLabel>,
    Plain<ZVX_PrintLabelAuto>,
    Plain<ZVX_CutPage>,
    Plain<ZVX_PrintConfigunation>,
    Plain<ZVX_Download>,
    Plain<ZVX_Reset>,
    Plain<ZVX_FeedBack>,
    Plain<ZVX_SoftFontList>,
    Plain<ZVX_SoftFontDel>,
    Plain<ZVX_FormList>,
    Plain<ZVX_FormEnd>,
    Plain<ZVX_DrawText>,
    Plain<ZVX_DrawBarcode>,
    Plain<ZVX_DrawBar2D_Pdf417>,
    Plain<ZVX_FormDownload>,
    Plain<ZVX_FormDel>,
    Plain<ZVX_ExecForm>,
    Plain<ZVX_DefineVariable>,
    Plain<ZVX_DefineCounter>,
    Plain<ZVX_PcxGraphicsList>,
    Plain<ZVX_PcxGraphicsDel>,
    Plain<ZVX_DrawPcxGraphics>,
    BinGraphics,
    RawBytes,
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zvx::fuzz::EnterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zvx::fuzz::KeepPortOpen();
  FuzzedDataProvider in(data, size);
  // Lives for the whole input, so texts handed to earlier calls stay valid until the run ends.
  zvx::fuzz::Args args(in);
  // Choosing the index takes at least one byte, so the loop ends even when the builders picked
  // take no arguments.
  while (in.remaining_bytes() > 0) {
    const Builder b =
        kBuilders[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kBuilders) - 1)];
    if (b(args, in) > 0) std::abort();  // results are 0 or negative codes
  }
  return 0;
}
