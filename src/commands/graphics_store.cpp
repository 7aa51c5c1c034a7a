// The graphics store: list, delete and place stored graphics, and print a PCX
// file in one call (delete, download, place).
#include <cstring>

#include "commands/frame.h"
#include "commands/working_name.h"
#include "zvxlab.h"
#include "zvxlab_codes.h"

namespace zvx::commands {

namespace {

struct NamedCodes {
  FrameCodes frame;
  int noMemory;
  bool recordNoMemory;
  int rejected;
};

// The frame of a builder whose command carries a stored name: the name is
// checked in working memory, then `format(writer, name)` formats the command.
template <class Format>
int RunNamedFrame(const NamedCodes& codes, const char* name, Format&& format) {
  module::StateGuard guard;
  if (!transport::IsPortOpen()) return codes.frame.closed;
  CommandWriter writer = BeginCommand();
  WorkingName copy(name);
  if (!copy.Allocated())
    return codes.recordNoMemory ? transport::RecordResult(codes.noMemory) : codes.noMemory;
  if (!copy.Valid()) return transport::RecordResult(codes.rejected);
  format(writer, copy.Text());
  return SendCommand(codes.frame.send);
}

// The last 15 characters of a path (all of a shorter one): the name a printed
// PCX file is stored under.
constexpr std::size_t kPrintNameLength = 15;

const char* PrintName(const char* path) {
  const std::size_t length = std::strlen(path);
  return path + (length > kPrintNameLength ? length - kPrintNameLength : 0);
}

}  // namespace

}  // namespace zvx::commands

using namespace zvx::commands;

extern "C" ZVX_API int ZVX_CALL ZVX_PcxGraphicsList(void) {
  return RunFrame(
      {ZVX_E_PCX_GRAPHICS_LIST_CLOSED, ZVX_E_PCX_GRAPHICS_LIST_SEND},
      [](CommandWriter& w) { return w.Append("GI\r\n") ? 0 : ZVX_E_PCX_GRAPHICS_LIST_SEND; });
}

extern "C" ZVX_API int ZVX_CALL ZVX_PcxGraphicsDel(const char* name) {
  return RunNamedFrame({{ZVX_E_PCX_GRAPHICS_DEL_CLOSED, ZVX_E_PCX_GRAPHICS_DEL_SEND},
                        ZVX_E_PCX_GRAPHICS_DEL_NO_MEMORY,
                        false,
                        ZVX_E_PCX_GRAPHICS_DEL_BAD_NAME},
                       name, [](CommandWriter& w, const char* n) { w.Printf("GK\"%s\"\r\n", n); });
}

extern "C" ZVX_API int ZVX_CALL ZVX_DrawPcxGraphics(int x, int y, const char* name) {
  return RunNamedFrame(
      {{ZVX_E_DRAW_PCX_GRAPHICS_CLOSED, ZVX_E_DRAW_PCX_GRAPHICS_SEND},
       ZVX_E_DRAW_PCX_GRAPHICS_NO_MEMORY,
       true,
       ZVX_E_DRAW_PCX_GRAPHICS_BAD_NAME},
      name, [x, y](CommandWriter& w, const char* n) { w.Printf("GG%d,%d,\"%s\"\r\n", x, y, n); });
}

extern "C" ZVX_API int ZVX_CALL ZVX_PrintPCX(int x, int y, const char* path) {
  zvx::module::StateGuard guard;
  if (!zvx::transport::IsPortOpen()) return ZVX_E_PRINT_PCX_CLOSED;
  if (!path) return zvx::transport::RecordResult(ZVX_E_PRINT_PCX_FAILED);
  const char* name = PrintName(path);
  if (ZVX_PcxGraphicsDel(name) < 0 || ZVX_PcxGraphicsDownload(name, path) < 0 ||
      ZVX_DrawPcxGraphics(x, y, name) < 0) {
    return zvx::transport::RecordResult(ZVX_E_PRINT_PCX_FAILED);
  }
  return 0;
}
