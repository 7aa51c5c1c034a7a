// The graphics store: list, delete and place stored graphics, and print a PCX
// file in one call (delete, download, place).
#include <cstring>

#include "commands/frame.h"
#include "commands/graphics_codes.h"
#include "commands/working_name.h"
#include "zvxlab.h"

namespace zvx::commands {

namespace {

using namespace graphics;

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
  if (!copy.Allocated()) return codes.recordNoMemory ? Refuse(codes.noMemory) : codes.noMemory;
  if (!copy.Valid()) return Refuse(codes.rejected);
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
using namespace zvx::commands::graphics;

extern "C" ZVX_API int ZVX_CALL ZVX_PcxGraphicsList(void) {
  return RunFrame({kListClosed, kListSendFailed},
                  [](CommandWriter& w) { return w.Append("GI\r\n") ? 0 : kListSendFailed; });
}

extern "C" ZVX_API int ZVX_CALL ZVX_PcxGraphicsDel(const char* name) {
  return RunNamedFrame({{kDelClosed, kDelSendFailed}, kDelNoMemory, false, kDelNameRejected}, name,
                       [](CommandWriter& w, const char* n) { w.Printf("GK\"%s\"\r\n", n); });
}

extern "C" ZVX_API int ZVX_CALL ZVX_DrawPcxGraphics(int x, int y, const char* name) {
  return RunNamedFrame(
      {{kPlaceClosed, kPlaceSendFailed}, kPlaceNoMemory, true, kPlaceNameRejected}, name,
      [x, y](CommandWriter& w, const char* n) { w.Printf("GG%d,%d,\"%s\"\r\n", x, y, n); });
}

extern "C" ZVX_API int ZVX_CALL ZVX_PrintPCX(int x, int y, const char* path) {
  zvx::module::StateGuard guard;
  if (!zvx::transport::IsPortOpen()) return kPrintClosed;
  if (!path) return Refuse(kPrintFailed);
  const char* name = PrintName(path);
  if (ZVX_PcxGraphicsDel(name) < 0 || ZVX_PcxGraphicsDownload(name, path) < 0 ||
      ZVX_DrawPcxGraphics(x, y, name) < 0) {
    return Refuse(kPrintFailed);
  }
  return 0;
}
