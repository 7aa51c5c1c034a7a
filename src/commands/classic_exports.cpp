// The classic builder exports (zvxlab.h), one per row of the builders' list:
// each holds the module-state guard for its call and runs its format step
// into the classic connection.
#include <cstring>

#include "commands/classic_sink.h"
#include "commands/steps.h"
#include "module/state_guard.h"
#include "transport/blocks.h"
#include "transport/connection.h"
#include "transport/send.h"
#include "zvxlab.h"

namespace zvx::commands {

namespace {

// Keeps no state of its own: what Begin and Finish share lies in transport::Conn(), so one command
// must be finished before the next begins.
class ClassicSink final : public Sink {
 public:
  bool Open() override { return transport::IsPortOpen(); }

  CommandWriter Begin() override {
    transport::Connection& c = transport::Conn();
    c.sendLength = 0;
    // With no text appended, Finish then measures 0 instead of the previous command's length; a
    // refused label height is sent this way.
    c.commandBuffer[0] = 0;
    return CommandWriter(reinterpret_cast<char*>(c.commandBuffer), transport::kBufferSize);
  }

  int Finish(int sendCode) override {
    transport::Connection& c = transport::Conn();
    // The writer was handed out by value, so its length is not known here and the terminating NUL
    // gives it.
    c.sendLength = static_cast<int>(std::strlen(reinterpret_cast<const char*>(c.commandBuffer)));
    if (transport::SendBuffer() < 0) return transport::RecordResult(sendCode);
    return 0;
  }

  int Record(int code) override { return transport::RecordResult(code); }

  transport::StreamResult Stream(std::uint64_t total, BlockFill fill) override {
    return transport::SendBlocks(total, fill);
  }

  // The text stays in the caller's scratch area; the command buffer and sendLength are not set
  // here.
  int SendUnopened(int sendCode) override {
    return transport::SendBuffer() < 0 ? transport::RecordResult(sendCode) : 0;
  }

  bool InMemory() const override { return false; }
};

}  // namespace

Sink& Classic() {
  static ClassicSink sink;
  return sink;
}

}  // namespace zvx::commands

// The guard lives until the return expression has been evaluated, so formatting and sending both
// run under it.
#define ZVX_CLASSIC_EXPORT(classic, call, params, args)        \
  extern "C" ZVX_API int ZVX_CALL classic params {             \
    ::zvx::module::StateGuard guard;                           \
    ::zvx::commands::Sink& sink = ::zvx::commands::Classic();  \
    return ::zvx::commands::steps::classic ZVX_SINK_ARGS args; \
  }
ZVX_BUILDERS(ZVX_CLASSIC_EXPORT)
#undef ZVX_CLASSIC_EXPORT
