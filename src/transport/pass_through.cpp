// Pulse and OurSendFile: caller bytes and whole files sent unchanged, through
// the command buffer and SendBuffer like any command.
#include <cstring>

#include "module/state_guard.h"
#include "os/file.h"
#include "transport/connection.h"
#include "transport/error_detail.h"
#include "transport/send.h"
#include "zvxlab.h"
#include "zvxlab_codes.h"

using namespace zvx;
using namespace zvx::transport;

extern "C" ZVX_API int ZVX_CALL Pulse(const void* data, int length, int /*reserved*/) {
  module::StateGuard guard;
  if (!IsPortOpen()) return ZVX_E_PASS_THROUGH_CLOSED;
  // A negative length, or bytes missing, is refused like an over-long block.
  if (length > kBufferSize || length < 0 || (length > 0 && !data))
    return ZVX_E_TOO_LONG_OR_NO_JOB_MARKER;
  Connection& c = Conn();
  c.commandBuffer[0] = 0;
  c.sendLength = 0;
  if (length > 0) std::memcpy(c.commandBuffer, data, static_cast<std::size_t>(length));
  c.sendLength = length;
  const int result = SendBuffer();
  Record(result);
  return result;
}

extern "C" ZVX_API int ZVX_CALL OurSendFile(const char* path, int /*reserved*/) {
  module::StateGuard guard;
  if (!IsPortOpen()) return ZVX_E_PASS_THROUGH_CLOSED;
  Connection& c = Conn();
  std::memset(c.commandBuffer, 0, kBufferSize);
  std::memset(c.workBuffer, 0, kBufferSize);
  c.sendLength = 0;
  // Neither file failure is recorded: its detail says which file and why.
  os::File file;
  if (!file.Open(path, os::FileMode::kReadStream)) {
    os::Api().ReportFailure("OurSendFile", path, file.Error());
    return ReportUnrecorded(ZVX_E_FILE_NOT_OPENED);
  }
  for (;;) {
    std::uint32_t got = 0;
    if (file.Read(c.commandBuffer, kBufferSize, &got) != os::kErrSuccess) {
      c.sendLength = 0;
      os::Api().ReportFailure("OurSendFile", path, file.Error());
      return ReportUnrecorded(ZVX_E_FILE_READ);
    }
    c.sendLength = static_cast<int>(got);
    if (got == 0) return 0;
    if (const int result = SendBuffer(); result != 0) {
      Record(result);
      return result;
    }
  }
}
