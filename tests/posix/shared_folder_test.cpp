// Two programs working in one folder at the same time: each rewrites its own
// stored jobs and draws its own labels, and neither loses, mixes or takes
// the other's data. The second program is a forked copy of this one (its
// connection, like every process's, is its own).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/bytes.h"
#include "support/capture.h"
#include "support/text_call.h"
#include "zvxlab.h"

namespace zvx {
namespace {

namespace fs = std::filesystem;
using test::ReadFileBytes;
using test::WriteFileBytes;

class SharedFolderTest : public test::TempDirTest {
 protected:
  // Runs `work` in this process and in a forked one at the same time, each
  // with port 0 open in a directory of its own ("a" here, "b" in the other)
  // and then working in "shared". `work` returns the number of faults it
  // saw; the result is the sum over both processes.
  int InTwoProcesses(const std::function<int(const fs::path& own, char who)>& work) {
    for (const char* d : {"a", "b", "shared"}) fs::create_directory(Dir() / d);
    const auto run = [&](char who) {
      const fs::path own = Dir() / std::string(1, who);
      fs::current_path(own);
      if (OpenPort(0) != 0) return 100;
      fs::current_path(Dir() / "shared");
      const int faults = work(own, who);
      ClosePort();
      fs::current_path(Dir());
      return faults;
    };
    const pid_t child = ::fork();
    if (child == 0) ::_exit(std::min(run('b'), 100));
    const int here = run('a');
    int status = 0;
    ::waitpid(child, &status, 0);
    return here + (WIFEXITED(status) ? WEXITSTATUS(status) : 100);
  }
};

// Each call either rewrites its job completely (0) or is refused because the
// other program holds "PrnTmp" (-2223) and leaves the job as it was.
TEST_F(SharedFolderTest, ChangeCopiesInOneFolderKeepsEveryJobWhole) {
  constexpr int kRounds = 150;
  const int faults = InTwoProcesses([](const fs::path&, char who) {
    const std::string rest = test::PatternBytes(256 * 1024, who);
    const std::string job = std::string("job-") + who;
    int bad = 0;
    int done = 0;
    int copies = 1;
    WriteFileBytes(job, "#BD##CP#1;" + rest);
    for (int i = 0; i < kRounds; ++i) {
      const int result = ChangeCopies(job.c_str(), copies + 1);
      if (result == 0) ++copies, ++done;
      if ((result != 0 && result != -2223) ||
          ReadFileBytes(job) != "#BD##CP#" + std::to_string(copies) + ";" + rest) {
        ++bad;
      }
    }
    return bad + (done == 0 ? 1 : 0);
  });
  EXPECT_EQ(faults, 0);
  EXPECT_FALSE(fs::exists(Dir() / "shared" / "PrnTmp"));
}

// Each label carries its own program's text, exactly as drawn alone.
TEST_F(SharedFolderTest, TrueTypeTextInOneFolderKeepsEveryImageItsOwn) {
  constexpr int kRounds = 60;
  const auto args = [](char who) {
    test::TextArgs a;
    a.text = who == 'a' ? "Alpha 111" : "Bravo program 2222";
    a.name = who == 'a' ? "ta" : "tb";
    return a;
  };
  const int faults = InTwoProcesses([&](const fs::path& own, char who) {
    const test::TextArgs a = args(who);
    const fs::path capture = own / "PBuffi.txt";
    std::size_t seen = 0;
    std::optional<test::Image> reference;
    int bad = 0;
    for (int i = 0; i < kRounds; ++i) {
      const int result = test::DrawText(a);
      const std::string all = ReadFileBytes(capture);
      const test::TextOutcome o = test::Outcome(result, 0, all.substr(seen));
      seen = all.size();
      if (o.result != 0 || !o.image || o.graphic->downloaded != a.name) {
        ++bad;
        continue;
      }
      if (!reference) reference = o.image;
      if (!(*o.image == *reference)) ++bad;
    }
    return bad;
  });
  EXPECT_EQ(faults, 0);
  EXPECT_TRUE(fs::is_empty(Dir() / "shared"));
}

}  // namespace
}  // namespace zvx
