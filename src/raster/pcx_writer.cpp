#include "raster/pcx_writer.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>

#include "commands/pcx_download.h"
#include "commands/steps.h"
#include "os/file.h"
#include "raster/pcx_row.h"
#include "zvxlab_codes.h"

namespace zvx::raster {

namespace {

// Names tried before the writer gives up on the directory.
constexpr int kNameAttempts = 64;
// What the failure log names for the temporary file's failures.
constexpr char kWhat[] = "ZVX_DrawTextTrueTypeW";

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

// The next candidate file name, "zvNNNN.pcx" with each N a digit or a
// lower-case letter (36^4 names, one case on every file system): as long as
// the classic "zorvex.pcx", so that every directory with room for that name
// has room for these. Each candidate is drawn at random, from a sequence
// seeded afresh in each process, so that a neighbour who takes many names
// only makes the draw take more attempts.
void NextName(char* out) {
  static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  static std::atomic<std::uint64_t> counter{(std::uint64_t{std::random_device{}()} << 32) |
                                            std::random_device{}()};
  // splitmix64: every step of the counter gives well-spread bits.
  std::uint64_t z = counter.fetch_add(0x9E3779B97F4A7C15ull) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  char* at = out;
  *at++ = 'z';
  *at++ = 'v';
  for (int i = 0; i < 4; ++i, z /= 36) *at++ = kAlphabet[z % 36];
  std::memcpy(at, ".pcx", sizeof ".pcx");
}

// The current directory and its separator, the start of every candidate
// path; false when the directory cannot be read or a whole path (with a
// file name and its NUL) would not fit `size` bytes.
bool BuildDirectory(char* path, std::uint32_t size, std::size_t* length) {
  const std::uint32_t n = os::Api().GetCurrentDirectory(path, size);
  if (n == 0 || n >= size) return false;
  const char* sep = os::PathSeparator();
  if (n + std::strlen(sep) + sizeof kPcxFileNameExample > size) return false;
  std::strcat(path, sep);
  *length = std::strlen(path);
  return true;
}

// Creates a new file of a name nobody else uses in the current directory,
// never through anything standing there; `path` receives its full path.
// A failure is logged with the path (the directory when it is too long).
bool CreateTemporary(os::File& file, char* path, std::uint32_t size) {
  std::size_t directory = 0;
  if (!BuildDirectory(path, size, &directory)) {
    os::Api().ReportFailure(kWhat, path, os::kErrFilenameTooLong);
    return false;
  }
  os::Err err = os::kErrSuccess;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    NextName(path + directory);
    if (file.Open(path, os::FileMode::kCreateNew, &err)) return true;
    if (err != os::kErrFileExists) break;
  }
  os::Api().ReportFailure(kWhat, path, err);
  return false;
}

// Writes the header and the coded rows; 0 or a failure code. They are
// collected in `buffer` (kPcxWriteBufferSize bytes) and written whenever the
// next row might not fit: a few large writes rather than one per row. Each
// row is coded into at most kPcxRowBufferSize bytes.
template <class Out>
int WriteImage(Out& file, const std::uint8_t* header, const BitmapInfoHeader& info,
               const std::uint8_t* rows, std::uint8_t* buffer) {
  std::memcpy(buffer, header, kPcxHeaderSize);
  std::uint32_t used = kPcxHeaderSize;
  const std::size_t bytesPerLine = static_cast<std::size_t>(info.biWidth / 8);
  for (std::int32_t r = 0; r < info.biHeight; ++r) {
    if (kPcxWriteBufferSize - used < kPcxRowBufferSize) {
      if (!file.WriteAll(buffer, used)) return ZVX_E_PCX_WRITE;
      used = 0;
    }
    const int n = EncodePcxRow(rows + static_cast<std::size_t>(r) * bytesPerLine, bytesPerLine,
                               buffer + used, kPcxRowBufferSize);
    // The rows before are written first, so that a failed write still
    // reports itself before a row too long to code.
    if (n < 0) return file.WriteAll(buffer, used) ? ZVX_E_PCX_TOO_LARGE : ZVX_E_PCX_WRITE;
    used += static_cast<std::uint32_t>(n);
  }
  return file.WriteAll(buffer, used) ? 0 : ZVX_E_PCX_WRITE;
}

// The image's bytes in memory, where they grow as WriteImage writes them.
class MemoryImage {
 public:
  MemoryImage() = default;
  ~MemoryImage() { std::free(bytes_); }
  MemoryImage(const MemoryImage&) = delete;
  MemoryImage& operator=(const MemoryImage&) = delete;

  bool WriteAll(const void* data, std::uint32_t n) {
    if (n > capacity_ - size_) {
      std::size_t capacity = capacity_ ? capacity_ : kPcxWriteBufferSize;
      while (n > capacity - size_) capacity *= 2;
      auto* grown = static_cast<std::uint8_t*>(std::realloc(bytes_, capacity));
      if (!grown) return false;
      bytes_ = grown;
      capacity_ = capacity;
    }
    std::memcpy(bytes_ + size_, data, n);
    size_ += n;
    return true;
  }
  const std::uint8_t* Bytes() const { return bytes_; }
  std::size_t Size() const { return size_; }

 private:
  std::uint8_t* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The label's way: the image made in memory and downloaded from there.
int StoreInMemory(commands::Sink& sink, const std::uint8_t* header, const BitmapInfoHeader& info,
                  const std::uint8_t* rows, const char* name) {
  const os::OsApi& api = os::Api();
  auto* buffer = static_cast<std::uint8_t*>(api.Alloc(kPcxWriteBufferSize));
  MemoryImage image;
  int result = buffer ? WriteImage(image, header, info, rows, buffer) : ZVX_E_PCX_NO_ROW_BUFFER;
  api.Free(buffer);
  // Memory that runs out as the image grows is a row buffer that cannot be had.
  if (result == ZVX_E_PCX_WRITE) result = ZVX_E_PCX_NO_ROW_BUFFER;
  if (result == 0) {
    commands::steps::ZVX_PcxGraphicsDel(sink, name);
    result = commands::DownloadPcxBytes(sink, name, image.Bytes(), image.Size());
  }
  return sink.Record(result);
}

}  // namespace

int StoreBitmapAsPcx(commands::Sink& sink, const BitmapInfoHeader& info, const std::uint8_t* rows,
                     const char* name) {
  const os::OsApi& api = os::Api();
  if (!sink.Open()) return ZVX_E_PCX_CLOSED;
  // Sizes the header cannot state would give a file that lies about its image.
  if (!FitsPcx(info.biWidth, info.biHeight)) return sink.Record(ZVX_E_PCX_TOO_LARGE);

  auto* header = static_cast<std::uint8_t*>(api.Alloc(kPcxHeaderSize));
  if (!header) return sink.Record(ZVX_E_PCX_NO_HEADER_BLOCK);
  FillHeader(header, info);
  if (sink.InMemory()) {
    const int result = StoreInMemory(sink, header, info, rows, name);
    api.Free(header);
    return result;
  }

  char path[kPcxPathSize] = {};
  os::File file;
  if (!CreateTemporary(file, path, sizeof path)) {
    api.Free(header);
    return sink.Record(ZVX_E_PCX_FILE_NOT_CREATED);
  }
  auto* buffer = static_cast<std::uint8_t*>(api.Alloc(kPcxWriteBufferSize));
  int result = buffer ? WriteImage(file, header, info, rows, buffer) : ZVX_E_PCX_NO_ROW_BUFFER;
  api.Free(header);
  api.Free(buffer);
  // The image travels from the handle it was written through.
  if (result == 0 && !file.Rewind()) result = ZVX_E_PCX_WRITE;
  if (result == ZVX_E_PCX_WRITE) api.ReportFailure(kWhat, path, file.Error());
  if (result == 0) {
    commands::steps::ZVX_PcxGraphicsDel(sink, name);
    result = commands::DownloadPcx(sink, name, path, &file);
  }
  sink.Record(result);
  file.Close();
  api.DeleteFile(path);
  return result;
}

}  // namespace zvx::raster
