// ZVX_ClearBuffer: "N", the printer clears its buffer.
#include "commands/frame.h"
#include "zvxlab.h"

extern "C" ZVX_API int ZVX_CALL ZVX_ClearBuffer(void) {
  using namespace zvx::commands;
  return RunFrame({-3201, -3047}, [](CommandWriter& w) { return w.Append("N\r\n") ? 0 : -3047; });
}
