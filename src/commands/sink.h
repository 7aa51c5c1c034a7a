// Where a builder's format step puts its bytes: through the classic
// connection (its command buffer and send path, the error register), or
// into a label in memory. A step checks and formats once; the sink decides
// what "send" and "record" mean.
#pragma once

#include <cstdint>

#include "commands/frame.h"
#include "transport/blocks.h"

namespace zvx::commands {

// A borrowed callable `std::uint32_t (unsigned char* buffer, std::uint32_t
// size)` that puts up to `size` bytes of the next block at `buffer` and
// returns how many.
class BlockFill {
 public:
  template <class F>
  BlockFill(F& fill)  // NOLINT(google-explicit-constructor): passed as a callable
      : object_(&fill), call_([](void* o, unsigned char* buffer, std::uint32_t size) {
          return (*static_cast<F*>(o))(buffer, size);
        }) {}
  std::uint32_t operator()(unsigned char* buffer, std::uint32_t size) const {
    return call_(object_, buffer, size);
  }

 private:
  void* object_;
  std::uint32_t (*call_)(void*, unsigned char*, std::uint32_t);
};

class Sink {
 public:
  // The classic connection: a port is open. A label: always.
  virtual bool Open() = 0;
  // An empty command area of kBufferSize bytes, and a writer over it.
  virtual CommandWriter Begin() = 0;
  // Sends the command area's text (up to its NUL): 0, or `sendCode`
  // (recorded) when that fails.
  virtual int Finish(int sendCode) = 0;
  // A step's result: recorded in the error register (the classic
  // connection) and returned.
  virtual int Record(int code) = 0;
  // `total` bytes from `fill` in blocks of at most kBufferSize, as
  // transport::SendBlocks streams them.
  virtual transport::StreamResult Stream(std::uint64_t total, BlockFill fill) = 0;
  // The send of a step that formats with no port open (the PDF417 symbol):
  // the send path's result for the connection as it is. Never reached for a
  // label, which is always open.
  virtual int SendUnopened(int sendCode) = 0;
  // Images are made in memory (a label), never in a temporary file.
  virtual bool InMemory() const = 0;

 protected:
  ~Sink() = default;
};

// The frame around `build(CommandWriter&)`, which validates and formats and
// returns 0 to send or the (negative) validation code to refuse.
template <class Build>
int RunFrame(Sink& sink, FrameCodes codes, Build&& build) {
  if (!sink.Open()) return codes.closed;
  CommandWriter writer = sink.Begin();
  if (int refused = build(writer); refused < 0) return sink.Record(refused);
  return sink.Finish(codes.send);
}

}  // namespace zvx::commands
