// Special files under the names the library reads or creates: a named pipe
// (which would block an open for ever) or a device given to an export that
// reads a file is refused at once with its open-failure code, and nothing is
// sent; a link or a pipe standing where the library creates a file is never
// written through.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "os/os.h"
#include "support/capture.h"
#include "support/same_bytes.h"
#include "zvxlab.h"

namespace zvx {
namespace {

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
  EXPECT_SAME_BYTES(Sent(), "GK\"pipe\"\r\nGK\"/dev/zero\"\r\n");
  EXPECT_FALSE(std::filesystem::exists("PrnTmp"));
}
// The files the library creates (the temporary PCX file, "PrnTmp") never go
// through what stands under their name: a symbolic link, a hard link to
// another file, a pipe. The other file is never written.
TEST_F(SpecialFilesTest, CreatedFilesNeverGoThroughWhatStandsThere) {
  namespace fs = std::filesystem;
  const struct {
    const char* what;
    void (*plant)();
  } plants[] = {
      {"symbolic link", [] { fs::create_symlink("victim", "name"); }},
      {"dangling symbolic link", [] { fs::create_symlink("nowhere", "name"); }},
      {"hard link", [] { fs::create_hard_link("victim", "name"); }},
      {"named pipe", [] { ASSERT_EQ(::mkfifo("name", 0600), 0); }},
  };
  const struct {
    os::FileMode mode;
    os::Err result;  // a new file (0) where the name was taken, or refused
  } modes[] = {{os::FileMode::kCreateReadWrite, os::kErrSuccess},
               {os::FileMode::kCreateNew, os::kErrFileExists}};
  for (const auto& m : modes) {
    for (const auto& p : plants) {
      SCOPED_TRACE(std::string(p.what) + " mode " + std::to_string(static_cast<int>(m.mode)));
      test::WriteFileBytes("victim", "keep me");
      p.plant();
      os::Handle h = os::kInvalidHandle;
      EXPECT_EQ(os::Api().OpenFile("name", m.mode, &h), m.result);
      if (os::IsValid(h)) {
        std::uint32_t n = 0;
        EXPECT_EQ(os::Api().WriteFileSync(h, "evil", 4, &n), os::kErrSuccess);
        os::Api().CloseHandle(h);
        EXPECT_SAME_BYTES(test::ReadFileBytes("name"), "evil");
      }
      EXPECT_SAME_BYTES(test::ReadFileBytes("victim"), "keep me");
      fs::remove("name");
    }
  }
}

}  // namespace
}  // namespace zvx
