// SendBuffer and its write loop, the abort flag and the last-error register.
#include "transport/send.h"

#include "module/state_guard.h"
#include "transport/connection.h"
#include "zvxlab.h"
#include "zvxlab_codes.h"

namespace zvx::transport {

namespace {

// Pause before repeating a write that failed without transferring anything,
// so that a port in error is not hammered by a spinning processor.
constexpr std::uint32_t kRetryPauseMs = 5;

// The write position of a send: the end of the capture file, else 0.
void SetWritePosition(Connection& c) {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  if (c.captureMode) {
    std::uint64_t size = 0;
    if (os::Api().GetFileSize(c.port, &size) == os::kErrSuccess) {
      low = static_cast<std::uint32_t>(size);
      high = static_cast<std::uint32_t>(size >> 32);
    } else {
      // All bits set asks the system to append at the end of the file, so no
      // byte already written is overwritten.
      low = high = 0xFFFFFFFFu;
    }
  }
  c.overlapped.Offset = low;
  c.overlapped.OffsetHigh = high;
}

// Moves the write position past `count` bytes, so that the remainder of a
// partial write to the capture file follows the bytes already written.
void AdvanceWritePosition(Connection& c, std::uint32_t count) {
  if (c.overlapped.Offset == 0xFFFFFFFFu && c.overlapped.OffsetHigh == 0xFFFFFFFFu) return;
  std::uint64_t pos = (std::uint64_t{c.overlapped.OffsetHigh} << 32) | c.overlapped.Offset;
  pos += count;
  c.overlapped.Offset = static_cast<std::uint32_t>(pos);
  c.overlapped.OffsetHigh = static_cast<std::uint32_t>(pos >> 32);
}

}  // namespace

int WriteLoop() {
  Connection& c = Conn();
  const os::OsApi& api = os::Api();
  const auto length = static_cast<std::uint32_t>(c.sendLength);
  std::uint32_t offset = 0;
  int result = 0;
  for (;;) {
    if (c.abort.load()) {
      result = -static_cast<int>(offset);
      break;
    }
    std::uint32_t count = 0;
    os::Err err =
        api.WriteFile(c.port, c.commandBuffer + offset, length - offset, &count, &c.overlapped);
    if (err == os::kErrIoPending) {
      for (;;) {
        err = api.GetOverlappedResult(c.port, &c.overlapped, &count, true);
        if (err == os::kErrIoIncomplete && !c.abort.load()) continue;
        break;
      }
    } else if (err != os::kErrSuccess) {
      count = 0;
    }
    offset += count;
    AdvanceWritePosition(c, count);
    if (offset == length) {
      result = c.abort.load() ? ZVX_E_CANCELLED_AT_END : 0;
      break;
    }
    if (offset > length) {
      result = ZVX_E_OVERLONG_WRITE;
      break;
    }
    if (err != os::kErrSuccess && count == 0) api.Sleep(kRetryPauseMs);
  }
  api.SetEvent(c.overlapped.hEvent);
  return result;
}

int SendBuffer() {
  Connection& c = Conn();
  if (!IsPortOpen()) return c.lastError;
  const os::OsApi& api = os::Api();
  SetWritePosition(c);
  os::Handle done = os::kInvalidHandle;
  if (api.CreateEvent(true, false, &done) != os::kErrSuccess) return ZVX_E_NO_DONE_EVENT;
  api.ResetEvent(done);
  c.overlapped.hEvent = done;
  int result = WriteLoop();
  api.WaitForSingleObject(done, os::kInfinite);
  api.CloseHandle(done);
  c.overlapped.hEvent = os::kInvalidHandle;
  if (c.abort.load() && result == 0) result = ZVX_E_CANCELLED;
  return result;
}

void RequestAbort() { Conn().abort.store(true); }

void Record(int code) { Conn().lastError = code; }

int LastError() { return Conn().lastError; }

}  // namespace zvx::transport

extern "C" ZVX_API int ZVX_CALL GetErrState(void) {
  zvx::module::StateGuard guard;
  return zvx::transport::LastError();
}
