// Files given to the exports that read them must be regular files: a named
// pipe (which would block the open for ever) or a device is refused at once
// with the export's open-failure code, and nothing is sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/capture.h"
#include "zvxlab.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace zvx {
namespace {

#if !defined(_WIN32)
class SpecialFilesTest : public test::CaptureTest {};

TEST_F(SpecialFilesTest, ANamedPipeOrADeviceIsRefusedWithoutBlocking) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  const struct {
    const char* what;
    int (*call)(const char* path);
    int code;
  } exports[] = {
      {"OurSendFile", [](const char* p) { return OurSendFile(p, 0); }, -2222},
      {"ZVX_PcxGraphicsDownload", [](const char* p) { return ZVX_PcxGraphicsDownload("g", p); },
       -3036},
      {"ZVX_PrintPCX", [](const char* p) { return ZVX_PrintPCX(0, 0, p); }, -3080},
      {"ChangeCopies", [](const char* p) { return ChangeCopies(p, 2); }, -2222},
  };
  std::string sent;
  for (const auto& e : exports) {
    for (const char* path : {"pipe", "/dev/zero"}) {
      SCOPED_TRACE(std::string(e.what) + " " + path);
      EXPECT_EQ(e.call(path), e.code);
    }
  }
  // ZVX_PrintPCX deletes the stored name before its download fails.
  EXPECT_EQ(Sent(), "GK\"pipe\"\r\nGK\"/dev/zero\"\r\n");
  EXPECT_FALSE(std::filesystem::exists("PrnTmp"));
}
#endif

}  // namespace
}  // namespace zvx
