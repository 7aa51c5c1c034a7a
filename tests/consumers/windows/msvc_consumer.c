/* A Windows program as an MSVC toolchain builds it: no C runtime (there is
 * none for MSVC on this machine), its own entry point, linked against the
 * import library ZVXLAB.lib alone. On 32-bit Windows it calls the __stdcall
 * names decorated (_OpenPort@4), which the import library must resolve to
 * the DLL's undecorated exports. Exits with 0 when every call succeeded. */
#include "zvxlab.h"

__declspec(dllimport) void ZVX_CALL ExitProcess(unsigned int code);

void start(void) {
  unsigned int failed = 0;
  if (OpenPort(0) != 0) failed |= 1;
  if (ZVX_ClearBuffer() != 0) failed |= 2;
  ClosePort();
  if (GetErrState() != -1) failed |= 4;
  ExitProcess(failed);
}
