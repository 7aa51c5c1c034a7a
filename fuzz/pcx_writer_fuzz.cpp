// The PCX image writer on arbitrary bitmaps: every stored file decodes to
// exactly the bitmap given (1 bits background, 0 bits ink), or the writer
// refuses it with a code; nothing is left in the directory.
#include <dirent.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/classic_sink.h"
#include "fuzz_args.h"
#include "fuzz_port.h"
#include "raster/pcx_writer.h"
#include "zvxlab.h"

namespace {

// Decodes the rows of the PCX file that the last download carried and
// compares them with `rows`.
bool StoredAsGiven(const std::string& sent, const std::vector<std::uint8_t>& rows, int height,
                   int bytesPerLine) {
  const std::size_t gm = sent.rfind("GM\"");
  if (gm == std::string::npos) return false;
  // The stored file starts right after the CR LF that ends the GM line and runs to the end of what
  // was sent, so anything sent after the image fails the final length check.
  const std::size_t body = sent.find("\r\n", gm) + 2;
  std::string file = sent.substr(body);
  if (file.size() < 128) return false;
  // The pixel data follows the 128-byte PCX header, whose fields are not compared.
  std::size_t at = 128;
  for (int r = 0; r < height; ++r) {
    int x = 0;
    while (x < bytesPerLine) {
      if (at >= file.size()) return false;
      auto b = static_cast<std::uint8_t>(file[at++]);
      int count = 1;
      // Both top bits set mark a run: 0xC5 0xFF stands for five bytes of 0xFF. A plain byte of
      // 0xC0 or more therefore has to be stored as a run of one.
      if ((b & 0xC0) == 0xC0) {
        count = b & 0x3F;
        if (at >= file.size()) return false;
        b = static_cast<std::uint8_t>(file[at++]);
      }
      for (int i = 0; i < count; ++i, ++x) {
        // The bound is tested before the index, so a run that crosses the end of its row is
        // rejected without reading past `rows`.
        if (x >= bytesPerLine || rows[static_cast<std::size_t>(r) * bytesPerLine + x] != b) {
          return false;
        }
      }
    }
  }
  return at == file.size();
}

bool OnlyTheCaptureFile() {
  DIR* d = ::opendir(".");
  bool only = true;
  while (dirent* e = ::readdir(d)) {
    const char* n = e->d_name;
    if (std::strcmp(n, ".") && std::strcmp(n, "..") && std::strcmp(n, "PBuffi.txt")) only = false;
  }
  ::closedir(d);
  return only;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zvx::fuzz::EnterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zvx::fuzz::KeepPortOpen(64);
  FuzzedDataProvider in(data, size);
  zvx::raster::BitmapInfoHeader info;
  info.biWidth = in.ConsumeIntegralInRange<int>(-8, 1200);
  info.biHeight = in.ConsumeIntegralInRange<int>(-8, 200);
  // Only whole bytes count: a width of 15 gives 1, a width of 7 gives 0.
  const int bytesPerLine = info.biWidth > 0 ? info.biWidth / 8 : 0;
  // Clamped before the cast, since a negative height would become a huge size.
  const std::size_t count =
      static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(std::max(info.biHeight, 0));
  std::vector<std::uint8_t> rows = in.ConsumeBytes<std::uint8_t>(count);
  // Short input yields fewer bytes than asked for; the rest becomes background.
  rows.resize(count, 0xFF);
  // Measured after KeepPortOpen, which may have emptied the capture file.
  const std::size_t before = zvx::fuzz::Captured().size();
  const int result =
      zvx::raster::StoreBitmapAsPcx(zvx::commands::Classic(), info, rows.data(), "fz");
  if (result > 0 || result != GetErrState() || !OnlyTheCaptureFile()) std::abort();
  const std::string sent = zvx::fuzz::Captured().substr(before);
  if (result == 0 && !StoredAsGiven(sent, rows, info.biHeight, bytesPerLine)) std::abort();
  if (result != 0 && !sent.empty()) std::abort();
  return 0;
}
