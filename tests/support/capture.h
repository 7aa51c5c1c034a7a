// Test fixtures: a fresh temporary current directory per test, and the
// capture file (port 0) as the observer of every byte the library sends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "fault/fault.h"

namespace zvx::test {

// A WriteFile fault that makes one send to the capture file fail (it reports
// more bytes than it was asked for: -1018) without touching the connection.
inline constexpr os::Fault kSendFails{.err = os::kErrSuccess, .value = 1 << 20};

// Runs each test in a new, empty temporary directory (removed afterwards) and
// closes any connection the test left open.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

// Opens port 0 in the temporary directory; Sent() returns the bytes appended
// to the capture file since the last call. Where the open capture file cannot
// be read by another opener (Windows: it is opened without sharing), Sent()
// closes the port to read the file and opens it again: the register then holds
// 0 and the abort flag is clear, so check those before calling Sent().
class CaptureTest : public TempDirTest {
 protected:
  void SetUp() override;
  std::string Sent();

 private:
  std::size_t seen_ = 0;
};

std::string ReadFileBytes(const std::filesystem::path& path);

// True when `dir` holds an entry whose name is not among `expected`.
bool LeftBehind(const std::filesystem::path& dir, std::initializer_list<const char*> expected);

// A new empty directory below `base` whose absolute path has exactly
// `length` characters; empty when `base` is already longer.
std::filesystem::path DirectoryOfLength(const std::filesystem::path& base, std::size_t length);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace zvx::test
