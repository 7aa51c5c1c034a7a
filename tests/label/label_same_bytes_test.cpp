// Every builder's bytes both ways, through the libraries as they ship: the
// mixed run's calls made through the classic exports into the capture file,
// and made again through a label's calls; call by call the label holds the
// bytes the capture file got, and each call returns the same result.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "label_api.h"
#include "label_fixture.h"
#include "mixed_calls.h"
#include "zvx.h"
#include "zvxlab.h"

namespace zvx::test {
namespace {

struct Outcome {
  int result;
  std::string bytes;
};

std::uintmax_t CaptureSize() {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size("PBuffi.txt", error);
  return error ? 0 : size;
}

class LabelSameBytesTest : public LabelDirTest {
 protected:
  void TearDown() override {
    ClosePort();
    LabelDirTest::TearDown();
  }
};

TEST_F(LabelSameBytesTest, EveryCallAppendsWhatTheClassicExportSends) {
  bench::WriteMixedFiles();
  ASSERT_EQ(OpenPort(0), 0);
  bench::ClassicApi classic;
  std::vector<int> results;
  std::vector<std::uintmax_t> ends;  // the capture file's size after each call
  for (const bench::Call& call : bench::MixedCalls(classic)) {
    results.push_back(call.run());
    ends.push_back(CaptureSize());
  }
  ClosePort();
  // Read once closed: Windows shares the open capture file with no reader.
  const std::string capture = bench::ReadFile("PBuffi.txt");
  ASSERT_EQ(capture.size(), ends.back());
  std::vector<Outcome> sent;
  for (std::size_t i = 0, at = 0; i < ends.size(); at = ends[i++]) {
    sent.push_back({results[i], capture.substr(at, ends[i] - at)});
  }

  // Afresh, with the capture file open again for the two classic calls that
  // are no builders: no label call may send a byte into it.
  bench::WriteMixedFiles();
  ASSERT_EQ(OpenPort(0), 0);
  zvx_label* label = zvx_label_new();
  ASSERT_NE(label, nullptr);
  LabelApi api{label};
  std::size_t i = 0;
  std::size_t before = 0;
  std::size_t appended = 0;
  for (const bench::Call& call : bench::MixedCalls(api)) {
    ASSERT_LT(i, sent.size());
    const int result = call.run();
    const unsigned char* data = zvx_label_data(label, &appended);
    const std::string bytes(reinterpret_cast<const char*>(data) + before,
                            reinterpret_cast<const char*>(data) + appended);
    EXPECT_EQ(result, sent[i].result) << call.what;
    EXPECT_EQ(bytes.size(), sent[i].bytes.size()) << call.what;
    EXPECT_TRUE(bytes == sent[i].bytes) << call.what;
    before = appended;
    ++i;
  }
  EXPECT_EQ(i, sent.size());
  EXPECT_EQ(CaptureSize(), 0u);
  EXPECT_GT(appended, 3u * 1024 * 1024);  // the file sends are in

  // Emptied, the label takes new commands from its start.
  zvx_label_clear(label);
  EXPECT_EQ(zvx_label_data(label, &appended), nullptr);
  EXPECT_EQ(appended, 0u);
  EXPECT_EQ(zvx_label_clear_buffer(label), 0);
  const unsigned char* data = zvx_label_data(label, &appended);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), appended), "N\r\n");
  zvx_label_free(label);
}

// No label: every call is refused with -1100 and nothing happens.
TEST(LabelNullTest, EveryCallRefusesNoLabel) {
  EXPECT_EQ(zvx_label_clear_buffer(nullptr), -1100);
  EXPECT_EQ(zvx_label_draw_text(nullptr, 1, 2, 0, 3, 1, 1, 'N', "a"), -1100);
  EXPECT_EQ(zvx_label_raw(nullptr, "a", 1), -1100);
  EXPECT_EQ(zvx_label_file(nullptr, "PBuffi.txt"), -1100);
  std::size_t size = 1;
  EXPECT_EQ(zvx_label_data(nullptr, &size), nullptr);
  EXPECT_EQ(size, 0u);
  zvx_label_free(nullptr);
}

}  // namespace
}  // namespace zvx::test
