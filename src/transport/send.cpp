// SendBuffer and its write loop, the abort flag and the last-error register.
#include "transport/send.h"

#include "os/call_note.h"
#include "transport/connection.h"
#include "zvxlab.h"
#include "zvxlab_codes.h"

namespace zvx::transport {

namespace {

// Pause before repeating a write that failed without transferring anything,
// so that a port in error is not hammered by a spinning processor.
constexpr std::uint32_t kRetryPauseMs = 5;

// The done event of the connection's device writes, made at its first send to
// a device and kept until ClosePort. The capture file needs none: it is
// written plainly, each write at its end.
bool HaveDoneEvent(Connection& c) {
  if (c.captureMode || os::IsValid(c.overlapped.hEvent)) return true;
  if (os::Api().CreateEvent(true, false, &c.overlapped.hEvent) == os::kErrSuccess) return true;
  c.overlapped.hEvent = os::kInvalidHandle;
  return false;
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
    os::ThisCall().sent += count;
    if (offset == length) {
      result = c.abort.load() ? ZVX_E_CANCELLED_AT_END : 0;
      break;
    }
    if (offset > length) {
      result = ZVX_E_OVERLONG_WRITE;
      break;
    }
    // A peer that closed or reset the connection never takes another byte.
    if (err == os::kErrBrokenPipe) {
      result = ZVX_E_CONNECTION_CLOSED;
      break;
    }
    if (err != os::kErrSuccess && count == 0) api.Sleep(kRetryPauseMs);
  }
  return result;
}

int SendBuffer() {
  Connection& c = Conn();
  if (!IsPortOpen()) return LastError();
  if (!HaveDoneEvent(c)) return ZVX_E_NO_DONE_EVENT;
  int result = WriteLoop();
  if (c.abort.load() && result == 0) result = ZVX_E_CANCELLED;
  // The failure the call reports then says how many bytes went out first.
  if (result != 0) os::ThisCall().sendFailed = true;
  return result;
}

void RequestAbort() { Conn().abort.store(true); }

int LastError() { return Conn().lastError.load(std::memory_order_relaxed); }

}  // namespace zvx::transport

// Takes no lock: a register read from another thread answers at once, also
// while a send stalls inside a call that holds the lock.
extern "C" ZVX_API int ZVX_CALL GetErrState(void) { return zvx::transport::LastError(); }
