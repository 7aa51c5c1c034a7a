// Each fault of the emulator against the library through tcp:// (and the
// serial line's pace): a stall ends a send by Cancel and by the stall limit,
// a close or a reset fails it at once with -1029 (never by the stall limit's
// Cancel), a slow printer and a stall that resumes still take every byte, a
// refusing printer fails OpenPort.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "support/cancel.h"
#include "support/capture.h"
#include "support/emulated.h"
#include "support/emulator_process.h"
#include "support/posix/env.h"
#include "support/posix/hang_guard.h"
#include "support/wait.h"
#include "zvxlab.h"

namespace zvx::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// 10240 bytes of commands that change nothing: the printer reads them all.
std::string Block() {
  std::string block;
  while (block.size() < 10240) block += "N\r\n";
  return block.substr(0, 10240);
}

enum class Expect {
  kCancelled,  // a cancel code
  kClosed,     // -1029
  kEveryByte,  // 0, and the printer received every byte
  kOpenFails,  // OpenPort -1001
};

class EmulateFaultsTest : public TempDirTest {};

TEST_F(EmulateFaultsTest, EachFaultMeetsTheLibrarysOwnCodes) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* stallSeconds;
    bool pressCancel;  // RequestAbort once the printer stalled
    int blocks;        // sent at most
    Expect expect;
  } kCases[] = {
      {"stall, Cancel", {"--fault", "stall-after=30000"}, "0", true, 1000, Expect::kCancelled},
      {"stall, stall limit",
       {"--fault", "stall-after=30000"},
       "1",
       false,
       1000,
       Expect::kCancelled},
      {"stall, resumed",
       {"--fault", "stall-after=15000", "--fault", "resume-after=1"},
       "10",
       false,
       4,
       Expect::kEveryByte},
      {"close", {"--fault", "close-after=50000"}, "0", false, 1000, Expect::kClosed},
      {"reset", {"--fault", "1:reset-after=50000"}, "0", false, 1000, Expect::kClosed},
      {"slow", {"--fault", "slow=9600"}, "10", false, 3, Expect::kEveryByte},
      {"serial line at 38400 baud",
       {"--serial", "--baud", "38400"},
       "10",
       false,
       1,
       Expect::kEveryByte},
      {"refuse", {"--fault", "refuse"}, "0", false, 1, Expect::kOpenFails},
  };
  const std::string block = Block();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path out = Dir() / std::to_string(&c - kCases);
    std::vector<std::string> args = c.args;
    const bool serial = args[0] == "--serial";
    if (!serial) args.insert(args.end(), {"--tcp", "0"});
    args.insert(args.end(), {"--out", out.string()});
    EmulatorProcess emulator(args);
    std::smatch m;
    std::string target;
    if (serial) {
      ASSERT_TRUE(emulator.WaitLine("^printer 1: serial line (\\S+) ", &m));
      target = m[1];
    } else {
      ASSERT_TRUE(emulator.WaitLine("^printer 1: (listening|refusing connections) on ([^,]+)", &m));
      target = "tcp://" + m[2].str();
    }
    const ScopedEnv port(serial ? "ZVXLAB_COM1" : "ZVXLAB_LPT1", target);
    const ScopedEnv stall("ZVXLAB_STALL_SECONDS", c.stallSeconds);
    const int number = serial ? 4 : 1;
    if (c.expect == Expect::kOpenFails) {
      EXPECT_EQ(OpenPort(number), -1001);
      continue;
    }
    ASSERT_EQ(OpenPort(number), 0);
    std::thread cancel;
    if (c.pressCancel) {
      cancel = std::thread([&] {
        if (emulator.WaitLine("stalled after 30000 bytes \\(stall-after\\)")) RequestAbort();
      });
    }
    int result = 0;
    int sent = 0;
    {
      HangGuard guard(60s);  // a send that never ends is cancelled: a code unlike -1029
      for (; sent < c.blocks && result == 0; ++sent)
        result = Pulse(block.data(), static_cast<int>(block.size()), 0);
      EXPECT_FALSE(guard.Pressed());
    }
    if (cancel.joinable()) cancel.join();
    ClosePort();
    switch (c.expect) {
      case Expect::kCancelled:
        EXPECT_TRUE(IsCancelResult(result)) << result;
        break;
      case Expect::kClosed:
        EXPECT_EQ(result, -1029);
        EXPECT_TRUE(emulator.WaitLine("closed by the printer|reset by the printer"));
        break;
      case Expect::kEveryByte:
        EXPECT_EQ(result, 0);
        if (!serial) {
          EXPECT_TRUE(emulator.WaitLine("closed by the peer after " +
                                        std::to_string(c.blocks * block.size()) + " bytes"));
        } else {
          EXPECT_TRUE(WaitFor(
              [&] { return ReceivedStream(out / "p1").size() == c.blocks * block.size(); }, 10s));
        }
        EXPECT_TRUE(ReceivedStream(out / "p1") == [&] {
          std::string all;
          for (int i = 0; i < c.blocks; ++i) all += block;
          return all;
        }());
        break;
      case Expect::kOpenFails:
        break;
    }
    EXPECT_EQ(emulator.Stop(), 0);
  }
}

}  // namespace
}  // namespace zvx::test
