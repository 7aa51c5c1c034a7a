// Streaming longer data through the command buffer, one send per block.
#pragma once

#include <algorithm>
#include <cstdint>

#include "transport/connection.h"
#include "transport/send.h"

namespace zvx::transport {

struct StreamResult {
  int send = 0;             // the failing send's result, else 0
  bool fillFailed = false;  // the next block's bytes could not be had
};

// Sends `total` bytes in blocks of at most kBufferSize; `fill(buffer, size)`
// puts the next block into the command buffer and returns false when it
// cannot. The first block is always sent, so 0 bytes cost one empty send.
// Stops at the first failing fill or send.
template <class Fill>
StreamResult SendBlocks(std::uint64_t total, Fill&& fill) {
  Connection& c = Conn();
  std::uint64_t remaining = total;
  do {
    const auto block = static_cast<std::uint32_t>(std::min<std::uint64_t>(remaining, kBufferSize));
    c.sendLength = 0;
    c.commandBuffer[0] = 0;
    if (!fill(c.commandBuffer, block)) return {0, true};
    c.sendLength = static_cast<int>(block);
    const int sent = SendBuffer();
    c.commandBuffer[0] = 0;
    if (sent < 0) return {sent, false};
    remaining -= block;
  } while (remaining > 0);
  return {};
}

}  // namespace zvx::transport
