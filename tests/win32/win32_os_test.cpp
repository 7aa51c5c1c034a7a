// The win32 back-end's own promises, beyond what the library's results show:
// write positions, threads that never ran, files that must not follow links,
// replacing across file systems, and a dialog that cannot be made.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "os/os.h"
#include "support/capture.h"
#include "support/same_bytes.h"

namespace zvx {
namespace {

const os::OsApi& Os() { return os::NativeApi(); }

class Win32OsTest : public test::TempDirTest {
 protected:
  std::string Path(const char* name) const { return (Dir() / name).string(); }
};

// One write to the capture file: a plain one, its record carries no event.
os::Err Append(os::Handle h, const std::string& bytes) {
  os::Overlapped ov;
  std::uint32_t n = 0;
  os::Err e = Os().WriteFile(h, bytes.data(), static_cast<std::uint32_t>(bytes.size()), &n, &ov);
  EXPECT_EQ(n, bytes.size());
  return e;
}

TEST_F(Win32OsTest, CaptureWritesAppendAtOnce) {
  os::Handle h = os::kInvalidHandle;
  test::WriteFileBytes(Path("PBuffi.txt"), "old");
  ASSERT_EQ(Os().OpenPort("PBuffi.txt", os::Disposition::kCreateAlways, &h), os::kErrSuccess);
  EXPECT_EQ(Append(h, "abc"), os::kErrSuccess);  // completed at once, never pending
  EXPECT_EQ(Append(h, "de"), os::kErrSuccess);
  std::uint64_t size = 0;
  EXPECT_EQ(Os().GetFileSize(h, &size), os::kErrSuccess);
  EXPECT_EQ(size, 5u);
  // The port is not shared while it is open.
  EXPECT_EQ(::CreateFileA("PBuffi.txt", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  Os().CloseHandle(h);
  EXPECT_SAME_BYTES(test::ReadFileBytes(Path("PBuffi.txt")), "abcde");
}

std::atomic<int> g_runs{0};

std::uint32_t CountRun(void*) {
  ++g_runs;
  return 7;
}

int ThreadsRunning(HANDLE h) {
  DWORD code = 0;
  return ::GetExitCodeThread(h, &code) && code == STILL_ACTIVE;
}

TEST_F(Win32OsTest, ThreadRunsOnlyOnceResumed) {
  os::Handle t = os::kInvalidHandle;
  ASSERT_EQ(Os().CreateThread(CountRun, nullptr, &t), os::kErrSuccess);
  ::Sleep(50);
  EXPECT_EQ(g_runs.load(), 0);
  EXPECT_EQ(Os().ResumeThread(t), 1u);
  EXPECT_EQ(Os().WaitForSingleObject(t, os::kInfinite), os::kWaitObject0);
  EXPECT_EQ(g_runs.load(), 1);
  DWORD code = 0;
  EXPECT_TRUE(::GetExitCodeThread(reinterpret_cast<HANDLE>(t), &code));
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(Os().CloseHandle(t), os::kErrSuccess);
}

TEST_F(Win32OsTest, ClosingANeverResumedThreadEndsIt) {
  g_runs = 0;
  os::Handle t = os::kInvalidHandle;
  ASSERT_EQ(Os().CreateThread(CountRun, nullptr, &t), os::kErrSuccess);
  HANDLE watch = nullptr;
  ASSERT_TRUE(::DuplicateHandle(::GetCurrentProcess(), reinterpret_cast<HANDLE>(t),
                                ::GetCurrentProcess(), &watch, 0, FALSE, DUPLICATE_SAME_ACCESS));
  EXPECT_TRUE(ThreadsRunning(watch));
  EXPECT_EQ(Os().CloseHandle(t), os::kErrSuccess);
  EXPECT_EQ(::WaitForSingleObject(watch, 5000), WAIT_OBJECT_0);  // not left suspended
  EXPECT_EQ(g_runs.load(), 0);
  ::CloseHandle(watch);
}

TEST_F(Win32OsTest, WaitForTwoReportsTheSignalledOne) {
  os::Handle a = os::kInvalidHandle, b = os::kInvalidHandle;
  ASSERT_EQ(Os().CreateEvent(true, false, &a), os::kErrSuccess);
  ASSERT_EQ(Os().CreateEvent(true, false, &b), os::kErrSuccess);
  EXPECT_EQ(Os().WaitForTwo(a, b, 0), os::kWaitTimeout);
  Os().SetEvent(b);
  EXPECT_EQ(Os().WaitForTwo(a, b, os::kInfinite), os::kWaitObject0 + 1);
  Os().SetEvent(a);
  EXPECT_EQ(Os().WaitForTwo(a, b, os::kInfinite), os::kWaitObject0);  // the first wins
  Os().ResetEvent(a);
  Os().ResetEvent(b);
  EXPECT_EQ(Os().WaitForSingleObject(a, 0), os::kWaitTimeout);
  Os().CloseHandle(a);
  Os().CloseHandle(b);
}

// The Unix path of a file of this process, where Wine can tell it; else "".
std::string UnixPath(const std::string& path) {
  using ToUnix = char*(__cdecl*)(const wchar_t*);
  auto to_unix = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
  if (!to_unix) return {};
  std::wstring wide(path.begin(), path.end());
  char* unix_path = to_unix(wide.c_str());
  if (!unix_path) return {};
  std::string result = unix_path;
  ::HeapFree(::GetProcessHeap(), 0, unix_path);
  return result;
}

// Runs a Unix command from inside Wine; false where that is not possible.
bool RunUnix(std::vector<std::string> args) {
  using Spawn = LONG(WINAPI*)(char* const argv[], int wait);
  auto spawn = reinterpret_cast<Spawn>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleA("ntdll"), "__wine_unix_spawnvp")));
  if (!spawn) return false;
  std::vector<char*> argv;
  for (std::string& a : args) {
    if (a.empty()) return false;
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  return spawn(argv.data(), 1) == 0;
}

// A symbolic link planted under a name (a Unix one, from inside Wine), removed
// again at the end: the Windows API cannot remove it under Wine.
class PlantedLink {
 public:
  PlantedLink(const std::string& target, const std::string& link)
      : link_(UnixPath(link)),
        planted_(RunUnix({"/bin/ln", "-s", UnixPath(target), link_}) &&
                 ::GetFileAttributesA(link.c_str()) != INVALID_FILE_ATTRIBUTES) {}
  ~PlantedLink() {
    if (planted_) RunUnix({"/bin/rm", "-f", link_});
  }
  bool planted() const { return planted_; }

 private:
  std::string link_;
  bool planted_;
};

TEST_F(Win32OsTest, CreateReadWriteReplacesFileButNeverFollowsLink) {
  test::WriteFileBytes(Path("PrnTmp"), "old contents");
  os::Handle h = os::kInvalidHandle;
  ASSERT_EQ(Os().OpenFile(Path("PrnTmp").c_str(), os::FileMode::kCreateReadWrite, &h),
            os::kErrSuccess);
  std::uint32_t n = 0;
  EXPECT_EQ(Os().WriteFileSync(h, "new", 3, &n), os::kErrSuccess);
  Os().CloseHandle(h);
  EXPECT_SAME_BYTES(test::ReadFileBytes(Path("PrnTmp")), "new");

  test::WriteFileBytes(Path("victim"), "precious");
  PlantedLink link(Path("victim"), Path("planted"));
  if (!link.planted()) {
    GTEST_SKIP() << "cannot plant a symbolic link here";
  }
  // The link is replaced by a new file; its target is never written.
  ASSERT_EQ(Os().OpenFile(Path("planted").c_str(), os::FileMode::kCreateReadWrite, &h),
            os::kErrSuccess);
  EXPECT_EQ(Os().WriteFileSync(h, "evil", 4, &n), os::kErrSuccess);
  Os().CloseHandle(h);
  EXPECT_SAME_BYTES(test::ReadFileBytes(Path("victim")), "precious");
  EXPECT_SAME_BYTES(test::ReadFileBytes(Path("planted")), "evil");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir()), {}), 3);  // no leftovers
}

// A "PrnTmp" that another caller holds is not taken over (the other caller's
// rewrite would otherwise go to this one's file).
TEST_F(Win32OsTest, CreateReadWriteRefusesANameInUse) {
  os::Handle first = os::kInvalidHandle;
  ASSERT_EQ(Os().OpenFile(Path("PrnTmp").c_str(), os::FileMode::kCreateReadWrite, &first),
            os::kErrSuccess);
  std::uint32_t n = 0;
  EXPECT_EQ(Os().WriteFileSync(first, "first", 5, &n), os::kErrSuccess);
  os::Handle second = os::kInvalidHandle;
  EXPECT_NE(Os().OpenFile(Path("PrnTmp").c_str(), os::FileMode::kCreateReadWrite, &second),
            os::kErrSuccess);
  Os().CloseHandle(first);
  EXPECT_SAME_BYTES(test::ReadFileBytes(Path("PrnTmp")), "first");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir()), {}), 1);  // no leftovers
}

TEST_F(Win32OsTest, ReplaceFileWithinAndAcrossFileSystems) {
  test::WriteFileBytes(Path("new"), "fresh");
  test::WriteFileBytes(Path("job"), "stale");
  EXPECT_EQ(Os().ReplaceFile(Path("new").c_str(), Path("job").c_str()), os::kErrSuccess);
  EXPECT_SAME_BYTES(test::ReadFileBytes(Path("job")), "fresh");
  EXPECT_EQ(::GetFileAttributesA(Path("new").c_str()), INVALID_FILE_ATTRIBUTES);

  // /dev/shm is a file system of its own on the hosts the tests run on.
  const std::string other = "Z:\\dev\\shm\\zvx-replace-" + std::to_string(::GetCurrentProcessId());
  test::WriteFileBytes(other, "from afar");
  if (::GetFileAttributesA(other.c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no second file system";
  }
  EXPECT_EQ(Os().ReplaceFile(other.c_str(), Path("job").c_str()), os::kErrSuccess);
  EXPECT_SAME_BYTES(test::ReadFileBytes(Path("job")), "from afar");
  EXPECT_EQ(::GetFileAttributesA(other.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(::GetFileAttributesA((Path("job") + ".zvxnew").c_str()), INVALID_FILE_ATTRIBUTES);

  // The other way, as ChangeCopies goes: "PrnTmp" here, the job over there
  // (Wine's rename fails across devices without naming the reason).
  // The new file is still open (held) while it replaces the job.
  test::WriteFileBytes(other, "stale");
  os::Handle held = os::kInvalidHandle;
  ASSERT_EQ(Os().OpenFile(Path("new").c_str(), os::FileMode::kCreateReadWrite, &held),
            os::kErrSuccess);
  std::uint32_t n = 0;
  ASSERT_EQ(Os().WriteFileSync(held, "fresh", 5, &n), os::kErrSuccess);
  EXPECT_EQ(Os().ReplaceFile(Path("new").c_str(), other.c_str()), os::kErrSuccess);
  Os().CloseHandle(held);
  EXPECT_SAME_BYTES(test::ReadFileBytes(other), "fresh");
  EXPECT_EQ(::GetFileAttributesA(Path("new").c_str()), INVALID_FILE_ATTRIBUTES);
  ::DeleteFileA(other.c_str());
}

class RecordingLogic : public os::DialogLogic {
 public:
  bool OnMessage(os::Window, os::DialogMsg, int) override {
    ++messages;
    return false;
  }
  int messages = 0;
};

TEST_F(Win32OsTest, MissingTemplateMakesNoWindowAndSendsNothing) {
  RecordingLogic logic;
  EXPECT_EQ(Os().RunModalDialog(4242, &logic), -1);
  EXPECT_EQ(logic.messages, 0);
  Os().SendClose(0);  // a window that is gone ignores the request
}

}  // namespace
}  // namespace zvx
