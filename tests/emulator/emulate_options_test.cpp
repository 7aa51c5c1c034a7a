// Options the emulator refuses before it makes anything: each with status 2
// and a message naming what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/capture.h"
#include "support/tool_run.h"

namespace zvx::test {
namespace {

class EmulateOptionsTest : public TempDirTest {};

TEST_F(EmulateOptionsTest, RefusedOptionsSayWhy) {
  // Only the last case names this directory, through --out earlier: a p1 already inside it is
  // enough for the refusal, even while empty.
  std::filesystem::create_directories("earlier/p1");
  struct Case {
    const char* args;
    // A part of the message, not all of it: slow=0 passes when the error text contains "slow takes
    // a whole number from 1" anywhere.
    const char* says;
  } kCases[] = {
      {"--tcp 0 --fault jam", "no such fault"},
      {"--tcp 0 --fault stall-after", "stall-after takes a whole number"},
      {"--tcp 0 --fault slow=0", "slow takes a whole number from 1"},
      {"--tcp 0 --fault refuse=1", "refuse takes no value"},
      {"--tcp 0 --fault 2:refuse", "there is no printer 2"},
      {"--serial --fault 1:close-after=10", "close-after is a fault of a TCP printer"},
      {"--tcp 0 --baud 9600", "--baud paces the --serial line"},
      {"--tcp ::1:9100", "in brackets"},
      {"--tcp 127.0.0.1:70000", "PORT from 0 to 65535"},
      {"--tcp 0 --http 8080", "--http: this build has no web page"},
      {"--tcp 0 --out earlier", "an earlier run's"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.args);
    // Fresh for each case, so one refusal's message cannot satisfy the next case's search.
    std::string err;
    EXPECT_EQ(RunTool(std::string("emulate ") + c.args, nullptr, &err), 2);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
  // Checked once after all cases: no refused run left a file here. If p1 itself were gone,
  // is_empty would throw and fail the test.
  EXPECT_TRUE(std::filesystem::is_empty("earlier/p1"));
}

}  // namespace
}  // namespace zvx::test
