#include "raster/pcx_writer.h"

#include <cstring>

#include "os/os.h"
#include "raster/pcx_row.h"
#include "transport/connection.h"
#include "transport/send.h"
#include "zvxlab.h"

namespace zvx::raster {

namespace {

void Put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void FillHeader(std::uint8_t* h, const BitmapInfoHeader& info) {
  std::memset(h, 0, kPcxHeaderSize);
  h[0] = 10;  // manufacturer
  h[1] = 5;   // version
  h[2] = 1;   // run-length encoding
  h[3] = static_cast<std::uint8_t>(info.biBitCount);
  Put16(h + 8, static_cast<std::uint32_t>(info.biWidth - 1));
  Put16(h + 10, static_cast<std::uint32_t>(info.biHeight - 1));
  h[65] = 1;  // colour planes
  Put16(h + 66, static_cast<std::uint32_t>(info.biWidth / 8));
  Put16(h + 68, 1);  // palette information
}

// The current directory, the separator and the file name; false when the
// directory cannot be read or the whole path does not fit `size` bytes.
bool BuildPath(char* path, std::uint32_t size) {
  const std::uint32_t n = os::Api().GetCurrentDirectory(path, size);
  if (n == 0 || n >= size) return false;
  const char* sep = os::PathSeparator();
  if (n + std::strlen(sep) + std::strlen(kPcxFileName) + 1 > size) return false;
  std::strcat(path, sep);
  std::strcat(path, kPcxFileName);
  return true;
}

int Fail(int code) {
  transport::Record(code);
  return code;
}

}  // namespace

int StoreBitmapAsPcx(const BitmapInfoHeader& info, const std::uint8_t* rows, const char* name) {
  const os::OsApi& api = os::Api();
  if (!transport::IsPortOpen()) return kPcxClosed;
  // Sizes the header cannot state would give a file that lies about its image.
  if (!FitsPcx(info.biWidth, info.biHeight)) return Fail(kPcxRowTooLong);

  auto* header = static_cast<std::uint8_t*>(api.Alloc(kPcxHeaderSize));
  if (!header) return Fail(kPcxNoHeader);
  FillHeader(header, info);

  char path[kPcxPathSize] = {};
  os::Handle file = os::kInvalidHandle;
  if (!BuildPath(path, sizeof path) ||
      api.OpenFile(path, os::FileMode::kCreateReadWrite, &file) != os::kErrSuccess) {
    api.Free(header);
    return Fail(kPcxNoFile);
  }
  std::uint32_t written = 0;
  api.WriteFileSync(file, header, kPcxHeaderSize, &written);
  api.Free(header);

  auto* row = static_cast<std::uint8_t*>(api.Alloc(kPcxRowBufferSize));
  if (!row) {
    api.CloseHandle(file);
    api.DeleteFile(path);
    return Fail(kPcxNoRowBuffer);
  }
  // Write results are not examined: the download announces and sends
  // whatever the file then holds.
  const std::size_t bytesPerLine = static_cast<std::size_t>(info.biWidth / 8);
  for (std::int32_t r = 0; r < info.biHeight; ++r) {
    std::memset(row, 0, kPcxRowBufferSize);
    const int n = EncodePcxRow(rows + static_cast<std::size_t>(r) * bytesPerLine, bytesPerLine, row,
                               kPcxRowBufferSize);
    if (n < 0) {
      api.Free(row);
      api.CloseHandle(file);
      api.DeleteFile(path);
      return Fail(kPcxRowTooLong);
    }
    api.WriteFileSync(file, row, static_cast<std::uint32_t>(n), &written);
  }
  api.CloseHandle(file);
  api.Free(row);

  ZVX_PcxGraphicsDel(name);
  const int result = ZVX_PcxGraphicsDownload(name, path);
  transport::Record(result);
  api.DeleteFile(path);
  return result;
}

}  // namespace zvx::raster
