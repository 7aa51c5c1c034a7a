// Labels built on many threads at once share nothing but the text layer's
// caches: each comes out as the same label built alone (run under the race
// checker too).
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "label_fixture.h"

namespace zvx::test {
namespace {

using LabelThreadsTest = LabelDirTest;

TEST_F(LabelThreadsTest, EightThreadsBuildTheLabelsBuiltAlone) {
  constexpr int kThreads = 8;
  constexpr int kLabels = 24;
  const char* faces[] = {"DejaVu Sans", "DejaVu Serif", "Liberation Mono"};
  std::vector<std::string> alone;
  for (int n = 0; n < kLabels; ++n) alone.push_back(BuildLabel(n, faces[n % 3]));
  for (const std::string& bytes : alone) ASSERT_FALSE(bytes.empty());

  std::vector<std::vector<std::string>> built(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Each thread starts at a label of its own, so that different fonts are drawn at once.
      for (int i = 0; i < kLabels; ++i) {
        const int n = (i + t * 3) % kLabels;
        built[t].push_back(BuildLabel(n, faces[n % 3]));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kLabels; ++i) {
      EXPECT_TRUE(built[t][i] == alone[(i + t * 3) % kLabels]) << "thread " << t << " label " << i;
    }
  }
}

}  // namespace
}  // namespace zvx::test
