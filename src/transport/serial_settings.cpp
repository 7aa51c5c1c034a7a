// SetPCComPort: switches the open serial line to another baud rate and, when
// asked, to hardware handshaking. The write time-outs stay as OpenPort set them.
#include <cstdint>

#include "module/state_guard.h"
#include "transport/connection.h"
#include "zvxlab.h"
#include "zvxlab_codes.h"

extern "C" ZVX_API int ZVX_CALL SetPCComPort(int baud, int handshaking) {
  zvx::module::StateGuard guard;
  using namespace zvx::transport;
  if (!IsPortOpen()) return ZVX_E_COM_PORT_CLOSED;
  FillLineSettings(static_cast<std::uint32_t>(baud), handshaking);
  // The device decides: a rate it cannot run, or a port that is no serial
  // line (capture file, printer port), refuses the settings.
  if (zvx::os::Api().SetCommState(Conn().port, &Conn().dcb) != zvx::os::kErrSuccess) {
    return ZVX_E_SETTINGS_REFUSED;
  }
  return 0;
}
