// The graphics store: list, delete and place stored graphics, and print a PCX
// file in one call (delete, download, place).
#include <cstring>

#include "commands/frame.h"
#include "commands/steps.h"
#include "commands/working_name.h"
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
int RunNamedFrame(Sink& sink, const NamedCodes& codes, const char* name, Format&& format) {
  if (!sink.Open()) return codes.frame.closed;
  CommandWriter writer = sink.Begin();
  WorkingName copy(name);
  if (!copy.Allocated()) return codes.recordNoMemory ? sink.Record(codes.noMemory) : codes.noMemory;
  if (!copy.Valid()) return sink.Record(codes.rejected);
  format(writer, copy.Text());
  return sink.Finish(codes.frame.send);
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

namespace zvx::commands::steps {

int ZVX_PcxGraphicsList(Sink& sink) {
  return RunFrame(
      sink, {ZVX_E_PCX_GRAPHICS_LIST_CLOSED, ZVX_E_PCX_GRAPHICS_LIST_SEND},
      [](CommandWriter& w) { return w.Append("GI\r\n") ? 0 : ZVX_E_PCX_GRAPHICS_LIST_SEND; });
}

int ZVX_PcxGraphicsDel(Sink& sink, const char* name) {
  return RunNamedFrame(sink,
                       {{ZVX_E_PCX_GRAPHICS_DEL_CLOSED, ZVX_E_PCX_GRAPHICS_DEL_SEND},
                        ZVX_E_PCX_GRAPHICS_DEL_NO_MEMORY,
                        false,
                        ZVX_E_PCX_GRAPHICS_DEL_BAD_NAME},
                       name, [](CommandWriter& w, const char* n) { w.Printf("GK\"%s\"\r\n", n); });
}

int ZVX_DrawPcxGraphics(Sink& sink, int x, int y, const char* name) {
  return RunNamedFrame(
      sink,
      {{ZVX_E_DRAW_PCX_GRAPHICS_CLOSED, ZVX_E_DRAW_PCX_GRAPHICS_SEND},
       ZVX_E_DRAW_PCX_GRAPHICS_NO_MEMORY,
       true,
       ZVX_E_DRAW_PCX_GRAPHICS_BAD_NAME},
      name, [x, y](CommandWriter& w, const char* n) { w.Printf("GG%d,%d,\"%s\"\r\n", x, y, n); });
}

int ZVX_PrintPCX(Sink& sink, int x, int y, const char* path) {
  if (!sink.Open()) return ZVX_E_PRINT_PCX_CLOSED;
  if (!path) return sink.Record(ZVX_E_PRINT_PCX_FAILED);
  const char* name = PrintName(path);
  if (ZVX_PcxGraphicsDel(sink, name) < 0 || ZVX_PcxGraphicsDownload(sink, name, path) < 0 ||
      ZVX_DrawPcxGraphics(sink, x, y, name) < 0) {
    return sink.Record(ZVX_E_PRINT_PCX_FAILED);
  }
  return 0;
}

}  // namespace zvx::commands::steps
