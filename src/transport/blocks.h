// Streaming longer data through the command buffer, one send per block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "transport/connection.h"
#include "transport/send.h"

namespace zvx::transport {

struct StreamResult {
  int send = 0;             // the failing send's result, else 0
  bool fillFailed = false;  // some of the bytes could not be had (zeros went instead)
};

// Sends `total` bytes in blocks of at most kBufferSize; `fill(buffer, size)`
// puts up to `size` bytes of the next block into the command buffer and
// returns how many. The first block is always sent, so 0 bytes cost one
// empty send. A fill that comes up short does not end the stream: the rest
// of `total` goes as zero bytes (fill is not called again), so that a
// receiver told to expect `total` bytes stays in step. Stops at the first
// failing send.
template <class Fill>
StreamResult SendBlocks(std::uint64_t total, Fill&& fill) {
  Connection& c = Conn();
  std::uint64_t remaining = total;
  bool short_ = false;
  do {
    const auto block = static_cast<std::uint32_t>(std::min<std::uint64_t>(remaining, kBufferSize));
    c.sendLength = 0;
    c.commandBuffer[0] = 0;
    const std::uint32_t got =
        short_ ? 0 : std::min<std::uint32_t>(fill(c.commandBuffer, block), block);
    if (got < block) {
      std::memset(c.commandBuffer + got, 0, block - got);
      short_ = true;
    }
    c.sendLength = static_cast<int>(block);
    const int sent = SendBuffer();
    c.commandBuffer[0] = 0;
    if (sent < 0) return {sent, short_};
    remaining -= block;
  } while (remaining > 0);
  return {0, short_};
}

}  // namespace zvx::transport
