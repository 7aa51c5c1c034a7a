// The label calls of zvx.h, one per row of the builders' list: each runs the
// builder's format step into the label. A label is always open, records
// nothing, and keeps a refused call's bytes out (a call appends whole or
// not at all).
#include <algorithm>
#include <cstring>

#include "commands/steps.h"
#include "label/label.h"
#include "zvx.h"
#include "zvxlab_codes.h"

namespace zvx::label {
namespace {

constexpr std::uint32_t kBlock = transport::kBufferSize;

class LabelSink final : public commands::Sink {
 public:
  explicit LabelSink(zvx_label& label) : label_(label) {}

  bool Open() override { return true; }

  commands::CommandWriter Begin() override {
    label_.command[0] = 0;
    return commands::CommandWriter(label_.command, kBlock);
  }

  int Finish(int sendCode) override {
    return Append(label_, label_.command, std::strlen(label_.command)) ? 0 : sendCode;
  }

  int Record(int code) override { return code; }

  // As the classic stream: blocks filled in turn, a short fill made up with
  // zero bytes to the announced total.
  transport::StreamResult Stream(std::uint64_t total, commands::BlockFill fill) override {
    bool short_ = false;
    for (std::uint64_t remaining = total; remaining > 0;) {
      const auto block = static_cast<std::uint32_t>(std::min<std::uint64_t>(remaining, kBlock));
      if (!Reserve(label_, block)) return {-1, short_};
      unsigned char* at = label_.bytes + label_.size;
      const std::uint32_t got = short_ ? 0 : std::min(fill(at, block), block);
      if (got < block) {
        std::memset(at + got, 0, block - got);
        short_ = true;
      }
      label_.size += block;
      remaining -= block;
    }
    return {0, short_};
  }

  int SendUnopened(int) override { return 0; }

  bool InMemory() const override { return true; }

 private:
  zvx_label& label_;
};

// Runs `step` into the label; a failing call leaves the label as it was.
// No label is refused as the printer refuses no data.
template <class Step>
int Run(zvx_label* label, Step&& step) {
  if (!label) return ZVX_E_TOO_LONG_OR_NO_JOB_MARKER;
  const std::size_t start = label->size;
  LabelSink sink(*label);
  const int result = step(sink);
  if (result < 0) label->size = start;
  return result;
}

}  // namespace
}  // namespace zvx::label

#define ZVX_LABEL_PARAMS(...) (zvx_label * label __VA_OPT__(, ) __VA_ARGS__)
#define ZVX_LABEL_CALL(classic, call, params, args)                              \
  extern "C" ZVX_PUBLIC int ZVX_CDECL zvx_label_##call ZVX_LABEL_PARAMS params { \
    return ::zvx::label::Run(label, [&](::zvx::commands::Sink& sink) {           \
      return ::zvx::commands::steps::classic ZVX_SINK_ARGS args;                 \
    });                                                                          \
  }
ZVX_BUILDERS(ZVX_LABEL_CALL)
#undef ZVX_LABEL_CALL
