// The two downloads: a PCX file into the graphics store, and raw bitmap bytes
// straight onto the label. Each sends a header, then streams the bytes through
// the command buffer in blocks, one send per block.
#include <cinttypes>
#include <cstdint>
#include <cstring>

#include "commands/frame.h"
#include "commands/pcx_download.h"
#include "commands/working_name.h"
#include "os/file.h"
#include "transport/blocks.h"
#include "zvxlab.h"
#include "zvxlab_codes.h"

using namespace zvx;
using namespace zvx::commands;

int zvx::commands::DownloadPcx(const char* name, const char* path, os::File* open) {
  CommandWriter writer = BeginCommand();
  WorkingName copy(name);
  if (!copy.Allocated()) return ZVX_E_PCX_GRAPHICS_DOWNLOAD_NO_MEMORY;
  os::File own;
  os::File& file = open ? *open : own;
  std::uint64_t length = 0;
  // The length is taken once: the header announces it and exactly that many
  // bytes follow, whatever happens to the file meanwhile.
  if ((!open && !own.Open(path, os::FileMode::kReadShareAll)) || !file.Size(&length)) {
    os::Api().ReportFailure("ZVX_PcxGraphicsDownload", path, file.Error());
    return transport::RecordResult(ZVX_E_PCX_DOWNLOAD_FILE_NOT_OPENED);
  }
  if (!copy.Valid()) return transport::RecordResult(ZVX_E_PCX_DOWNLOAD_BAD_NAME);
  writer.Printf("GM\"%s\"%" PRIu64 "\r\n", copy.Text(), length);
  copy.Release();
  if (SendCommand(ZVX_E_PCX_DOWNLOAD_SEND) < 0) return ZVX_E_PCX_DOWNLOAD_SEND;
  const transport::StreamResult r =
      transport::SendBlocks(length, [&file](unsigned char* buf, std::uint32_t size) {
        std::uint32_t got = 0;  // the bytes read before a failure count too
        file.Read(buf, size, &got);
        return got;
      });
  if (r.send < 0) return transport::RecordResult(ZVX_E_PCX_DOWNLOAD_SEND);
  if (r.fillFailed) {
    // A read that failed says why; a file that shrank has no system error.
    if (file.Error() != os::kErrSuccess) {
      os::Api().ReportFailure("ZVX_PcxGraphicsDownload", path, file.Error());
    }
    return transport::RecordResult(ZVX_E_PCX_DOWNLOAD_SHORT_FILE);
  }
  return 0;
}

extern "C" ZVX_API int ZVX_CALL ZVX_PcxGraphicsDownload(const char* name, const char* path) {
  module::StateGuard guard;
  if (!transport::IsPortOpen()) return ZVX_E_PCX_GRAPHICS_DOWNLOAD_CLOSED;
  return DownloadPcx(name, path, nullptr);
}

extern "C" ZVX_API int ZVX_CALL ZVX_DrawBinGraphics(int x, int y, int width, int height,
                                                    const void* data) {
  module::StateGuard guard;
  if (!transport::IsPortOpen()) return ZVX_E_DRAW_BIN_GRAPHICS_CLOSED;
  CommandWriter writer = BeginCommand();
  // width bytes per row, height rows; a size that is negative or does not
  // fit an int, or bytes missing, sends nothing.
  const std::int64_t count = std::int64_t{width} * height;
  if (width < 0 || height < 0 || count > INT32_MAX || (count > 0 && !data)) {
    return transport::RecordResult(ZVX_E_BIN_GRAPHICS_BAD_SIZE);
  }
  writer.Printf("GW%d,%d,%d,%d", x, y, width, height);
  if (SendCommand(ZVX_E_BIN_GRAPHICS_HEADER_SEND) < 0) return ZVX_E_BIN_GRAPHICS_HEADER_SEND;
  const auto* next = static_cast<const unsigned char*>(data);
  const transport::StreamResult r = transport::SendBlocks(
      static_cast<std::uint64_t>(count), [&next](unsigned char* buf, std::uint32_t size) {
        if (size > 0) std::memcpy(buf, next, size);
        next += size;
        return size;
      });
  if (r.send < 0) return transport::RecordResult(ZVX_E_BIN_GRAPHICS_DATA_SEND);
  return 0;
}
