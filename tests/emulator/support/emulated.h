// What the emulator tests share: sending through the library to a port, and
// the labels of a printer compared with `zvxlab preview` of its stream.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/tool_run.h"
#include "zvxlab.h"

namespace zvx::test {

// Opens `port`, sends `bytes` through Pulse, closes; the first failure.
inline int SendThrough(int port, const std::string& bytes) {
  if (const int r = OpenPort(port); r != 0) return r;
  const int r = Pulse(bytes.data(), static_cast<int>(bytes.size()), 0);
  ClosePort();
  return r;
}

// The printer's received stream: its connections' raw files in order.
inline std::string ReceivedStream(const std::filesystem::path& printer) {
  std::vector<std::filesystem::path> raws;
  for (const auto& e : std::filesystem::directory_iterator(printer))
    if (e.path().extension() == ".raw") raws.push_back(e.path());
  std::sort(raws.begin(), raws.end());
  std::string all;
  for (const auto& r : raws) all += ReadFileBytes(r);
  return all;
}

// Each of the printer's `labels` PNG files is, byte for byte, what
// `zvxlab preview` draws from the same stream.
inline void ExpectSameAsPreview(const std::filesystem::path& printer, int labels) {
  WriteFileBytes("stream.prn", ReceivedStream(printer));
  ASSERT_EQ(RunTool("preview stream.prn -o drawn.png"), 0);
  for (int i = 1; i <= labels; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%06d.png", i);
    const std::string drawn = labels == 1 ? "drawn.png" : "drawn-" + std::to_string(i) + ".png";
    SCOPED_TRACE(name);
    const std::string ours = ReadFileBytes(printer / name);
    EXPECT_FALSE(ours.empty());
    EXPECT_TRUE(ours == ReadFileBytes(drawn));
  }
}

}  // namespace zvx::test
