// The exports that send a file, on arbitrary files: ZVX_PcxGraphicsDownload
// sends the header with the file's length and exactly its bytes,
// ZVX_PrintPCX wraps that in its delete and placement, OurSendFile sends the
// bytes unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_args.h"
#include "fuzz_port.h"
#include "zvxlab.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zvx::fuzz::EnterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zvx::fuzz::KeepPortOpen(128);
  FuzzedDataProvider in(data, size);
  const int which = in.ConsumeIntegralInRange<int>(0, 2);
  std::string name = in.ConsumeRandomLengthString(20);
  name = name.substr(0, name.find('\0'));  // the export sees the text up to a NUL
  const std::string bytes = in.ConsumeRemainingBytesAsString();
  {
    std::ofstream out("image.pcx", std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const std::size_t before = zvx::fuzz::Captured().size();
  std::string expected;
  int result = 0;
  switch (which) {
    case 0:
      result = ZVX_PcxGraphicsDownload(name.c_str(), "image.pcx");
      expected = "GM\"" + name + "\"" + std::to_string(bytes.size()) + "\r\n" + bytes;
      break;
    case 1:
      result = ZVX_PrintPCX(3, 4, "image.pcx");
      expected = "GK\"image.pcx\"\r\nGM\"image.pcx\"" + std::to_string(bytes.size()) + "\r\n" +
                 bytes + "GG3,4,\"image.pcx\"\r\n";
      break;
    default:
      result = OurSendFile("image.pcx", 0);
      expected = bytes;
  }
  const std::string sent = zvx::fuzz::Captured().substr(before);
  if (result > 0) std::abort();
  // A name the printer cannot take (or that breaks the line) is refused
  // without a byte sent; everything else goes exactly as given.
  if (result == 0 ? sent != expected : !sent.empty()) std::abort();
  return 0;
}
