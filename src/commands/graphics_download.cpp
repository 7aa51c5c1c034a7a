// The two downloads: a PCX file into the graphics store, and raw bitmap bytes
// straight onto the label. Each sends a header, then streams the bytes through
// the command buffer in blocks, one send per block.
#include <cinttypes>
#include <cstdint>
#include <cstring>

#include "commands/frame.h"
#include "commands/pcx_download.h"
#include "commands/steps.h"
#include "commands/working_name.h"
#include "os/file.h"
#include "zvxlab_codes.h"

using namespace zvx;
using namespace zvx::commands;

namespace {

// The download's header, announcing `length` bytes for the name in `copy`
// (released once written); 0, or the send code (recorded).
int SendPcxHeader(Sink& sink, CommandWriter& writer, WorkingName& copy, std::uint64_t length) {
  writer.Printf("GM\"%s\"%" PRIu64 "\r\n", copy.Text(), length);
  copy.Release();
  return sink.Finish(ZVX_E_PCX_DOWNLOAD_SEND);
}

}  // namespace

int zvx::commands::DownloadPcx(Sink& sink, const char* name, const char* path, os::File* open) {
  CommandWriter writer = sink.Begin();
  WorkingName copy(name);
  if (!copy.Allocated()) return ZVX_E_PCX_GRAPHICS_DOWNLOAD_NO_MEMORY;
  os::File own;
  os::File& file = open ? *open : own;
  std::uint64_t length = 0;
  // The length is taken once: the header announces it and exactly that many
  // bytes follow, whatever happens to the file meanwhile.
  if ((!open && !own.Open(path, os::FileMode::kReadShareAll)) || !file.Size(&length)) {
    os::Api().ReportFailure("ZVX_PcxGraphicsDownload", path, file.Error());
    return sink.Record(ZVX_E_PCX_DOWNLOAD_FILE_NOT_OPENED);
  }
  if (!copy.Valid()) return sink.Record(ZVX_E_PCX_DOWNLOAD_BAD_NAME);
  if (SendPcxHeader(sink, writer, copy, length) < 0) return ZVX_E_PCX_DOWNLOAD_SEND;
  auto fill = [&file](unsigned char* buf, std::uint32_t size) {
    std::uint32_t got = 0;  // the bytes read before a failure count too
    file.Read(buf, size, &got);
    return got;
  };
  const transport::StreamResult r = sink.Stream(length, fill);
  if (r.send < 0) return sink.Record(ZVX_E_PCX_DOWNLOAD_SEND);
  if (r.fillFailed) {
    // A read that failed says why; a file that shrank has no system error.
    if (file.Error() != os::kErrSuccess) {
      os::Api().ReportFailure("ZVX_PcxGraphicsDownload", path, file.Error());
    }
    return sink.Record(ZVX_E_PCX_DOWNLOAD_SHORT_FILE);
  }
  return 0;
}

int zvx::commands::DownloadPcxBytes(Sink& sink, const char* name, const unsigned char* bytes,
                                    std::uint64_t size) {
  CommandWriter writer = sink.Begin();
  WorkingName copy(name);
  if (!copy.Allocated()) return ZVX_E_PCX_GRAPHICS_DOWNLOAD_NO_MEMORY;
  if (!copy.Valid()) return sink.Record(ZVX_E_PCX_DOWNLOAD_BAD_NAME);
  if (SendPcxHeader(sink, writer, copy, size) < 0) return ZVX_E_PCX_DOWNLOAD_SEND;
  auto fill = [&bytes](unsigned char* buf, std::uint32_t n) {
    std::memcpy(buf, bytes, n);
    bytes += n;
    return n;
  };
  if (sink.Stream(size, fill).send < 0) return sink.Record(ZVX_E_PCX_DOWNLOAD_SEND);
  return 0;
}

int zvx::commands::steps::ZVX_PcxGraphicsDownload(Sink& sink, const char* name, const char* path) {
  if (!sink.Open()) return ZVX_E_PCX_GRAPHICS_DOWNLOAD_CLOSED;
  return DownloadPcx(sink, name, path, nullptr);
}

int zvx::commands::steps::ZVX_DrawBinGraphics(Sink& sink, int x, int y, int width, int height,
                                              const void* data) {
  if (!sink.Open()) return ZVX_E_DRAW_BIN_GRAPHICS_CLOSED;
  CommandWriter writer = sink.Begin();
  // width bytes per row, height rows; a size that is negative or does not
  // fit an int, or bytes missing, sends nothing.
  const std::int64_t count = std::int64_t{width} * height;
  if (width < 0 || height < 0 || count > INT32_MAX || (count > 0 && !data)) {
    return sink.Record(ZVX_E_BIN_GRAPHICS_BAD_SIZE);
  }
  writer.Printf("GW%d,%d,%d,%d", x, y, width, height);
  if (sink.Finish(ZVX_E_BIN_GRAPHICS_HEADER_SEND) < 0) return ZVX_E_BIN_GRAPHICS_HEADER_SEND;
  const auto* next = static_cast<const unsigned char*>(data);
  auto fill = [&next](unsigned char* buf, std::uint32_t size) {
    if (size > 0) std::memcpy(buf, next, size);
    next += size;
    return size;
  };
  const transport::StreamResult r = sink.Stream(static_cast<std::uint64_t>(count), fill);
  if (r.send < 0) return sink.Record(ZVX_E_BIN_GRAPHICS_DATA_SEND);
  return 0;
}
