// The single process-wide connection record and its lifetime (OpenPort,
// ClosePort), the line settings, and the port-open test.
#pragma once

#include <atomic>
#include <cstdint>

#include "os/os.h"

namespace zvx::watch {
class WatchDialog;
class ThreadOpen;
}  // namespace zvx::watch

namespace zvx::transport {

inline constexpr int kBufferSize = 10240;
inline constexpr int kPortCount = 7;

struct Connection {
  os::Handle port = os::kInvalidHandle;
  bool captureMode = false;
  unsigned char* commandBuffer = nullptr;  // kBufferSize bytes while open
  unsigned char* workBuffer = nullptr;     // kBufferSize bytes while open
  int sendLength = 0;
  os::Handle readyEvent = os::kInvalidHandle;
  os::Handle closedEvent = os::kInvalidHandle;
  os::Overlapped overlapped;  // carries the done event of device writes
  os::Dcb dcb{};
  std::atomic<bool> abort{false};
  // Read by GetErrState without the library's lock, from any thread.
  std::atomic<int> lastError{0};
  watch::WatchDialog* dialog = nullptr;
  watch::ThreadOpen* thread = nullptr;
  bool threadStarted = false;  // the watch thread runs (or ran) its dialog
  std::uint32_t owner = 0;     // the process that opened it (a forked child does not own it)
};

// The connection; the one record all exports share.
Connection& Conn();

// True while a port is open (the handle is neither null nor invalid).
bool IsPortOpen();

// Writes the line settings for `baud` and the handshaking switch into the
// connection's DCB; every field it does not name keeps the driver's value.
void FillLineSettings(std::uint32_t baud, int handshaking);

// The bodies of OpenPort and ClosePort.
int OpenConnection(int port);
void CloseConnection();

}  // namespace zvx::transport
