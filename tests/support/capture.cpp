/*
 * Gives each test its own working directory and lets it read back what the library wrote to the
 * capture file. SetUp enters the directory and, for CaptureTest, opens port 0 there; Sent hands
 * out the bytes not yet returned, using seen_ as the position reached; TearDown closes the port,
 * goes back and deletes the directory. The free functions help tests prepare and inspect files.
 */
#include "support/capture.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <sstream>

#include "zvxlab.h"

#if defined(_WIN32)
#include <process.h>
#else
#include <unistd.h>
#endif

namespace zvx::test {

namespace fs = std::filesystem;

namespace {

// Tells apart the directories of test programs that run at the same time
// (the same program of several builds, too).
long ProcessId() {
#if defined(_WIN32)
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(::getpid());
#endif
}

}  // namespace

void TempDirTest::SetUp() {
  static std::atomic<int> counter{0};
  previous_ = fs::current_path();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::ostringstream name;
  name << "zvx-" << info->test_suite_name() << "-" << counter++ << "-"
       << std::hash<std::string>{}(info->name()) % 100000 << "-" << ProcessId();
  std::string clean = name.str();
  // Names of parameterised tests contain a slash, which would nest directories; here it becomes an
  // underscore.
  for (char& c : clean) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  }
  dir_ = fs::temp_directory_path() / clean;
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  fs::current_path(dir_);
}

void TempDirTest::TearDown() {
  ClosePort();
  // The directory must stop being current before it is removed, since Windows refuses to delete a
  // current directory. The error_code overload then keeps a failed removal from throwing.
  fs::current_path(previous_);
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void CaptureTest::SetUp() {
  TempDirTest::SetUp();
  ASSERT_EQ(OpenPort(0), 0);
}

std::string CaptureTest::Sent() {
  const fs::path capture = Dir() / "PBuffi.txt";
  std::ifstream probe(capture, std::ios::binary);
  // The file could not be opened beside the port's own handle, so the port is closed for the
  // reading and opened again.
  if (!probe) {
    ClosePort();
    std::string all = ReadFileBytes(capture);
    EXPECT_EQ(OpenPort(0), 0);
    std::string fresh = all.substr(std::min(seen_, all.size()));
    // Counting restarts at 0, which relies on the reopened capture file starting empty.
    seen_ = 0;
    return fresh;
  }
  std::string all((std::istreambuf_iterator<char>(probe)), std::istreambuf_iterator<char>());
  std::string fresh = all.substr(std::min(seen_, all.size()));
  seen_ = all.size();
  return fresh;
}

bool LeftBehind(const fs::path& dir, std::initializer_list<const char*> expected) {
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (std::find(expected.begin(), expected.end(), name) == expected.end()) return true;
  }
  return false;
}

// Adds components until the length fits: from 50 characters to 200, the first adds a separator and
// 100 characters (151), the second a separator and 48.
fs::path DirectoryOfLength(const fs::path& base, std::size_t length) {
  fs::path dir = fs::absolute(base);
  // Components of at most 100 characters, the last one making up the rest.
  while (dir.string().size() + 1 < length) {
    const std::size_t room = length - dir.string().size() - 1;
    dir /= std::string(std::min<std::size_t>(room, 100), 'd');
  }
  if (dir.string().size() != length) return {};
  fs::create_directories(dir);
  return dir;
}

std::string ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zvx::test
