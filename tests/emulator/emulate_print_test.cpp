// The emulator as a printer the library prints to, through tcp:// and
// through a serial line (ZVXLAB_COM1 on its pseudo-terminal): each label
// stored as the PNG `zvxlab preview` draws from the same bytes, as the bytes
// arrive; a form stored in one connection recalled in the next; a clean end
// on SIGTERM that leaves no pseudo-terminal behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "support/capture.h"
#include "support/emulated.h"
#include "support/emulator_process.h"
#include "support/posix/env.h"
#include "zvxlab.h"

namespace zvx::test {
namespace {

namespace fs = std::filesystem;

const std::string kForm =
    "FK\"ship\"\r\nFS\"ship\"\r\nN\r\nq400\r\nQ200,24\r\nV00,10,L,\"Name\"\r\n"
    "T20,20,0,3,1,1,N,\"To: \"V00\r\nX10,10,3,390,190\r\nFE\r\n";
const std::string kDirect = "N\r\nq300\r\nQ120,24\r\nT10,10,0,2,1,1,R,\"DIRECT\"\r\nW1\r\n";
const std::string kRecall = "FR\"ship\"\r\n?\r\nALICE\r\nW1,2\r\n";

class EmulatePrintTest : public TempDirTest {};

TEST_F(EmulatePrintTest, LabelsFromTheLibraryAreThePreviewsPicturesAndFormsLastAcrossConnections) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* variable;
    int port;
  } kCases[] = {
      {"tcp", {"--tcp", "0"}, "ZVXLAB_LPT1", 1},
      {"serial", {"--serial", "--baud", "115200"}, "ZVXLAB_COM1", 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path out = Dir() / c.name;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--out", out.string()});
    EmulatorProcess emulator(args);
    std::smatch m;
    std::string target;
    if (c.port == 4) {
      ASSERT_TRUE(emulator.WaitLine("^printer 1: serial line (\\S+) ", &m));
      target = m[1];
    } else {
      target = "tcp://" + emulator.Address(1);
    }
    ASSERT_TRUE(emulator.WaitLine("^ready"));
    const ScopedEnv env(c.variable, target);
    // The form and a label in one connection: the label is stored while the
    // connection is still open.
    ASSERT_EQ(OpenPort(c.port), 0);
    const std::string first = kForm + kDirect;
    ASSERT_EQ(Pulse(first.data(), static_cast<int>(first.size()), 0), 0);
    EXPECT_TRUE(emulator.WaitLine("^printer 1 label 1: 300x120 dots, 1 copy, 0 warnings -> " +
                                  (out / "p1" / "000001.png").string() + "$"));
    EXPECT_TRUE(fs::exists(out / "p1" / "000001.png"));
    ClosePort();
    // The form recalled in the next connection.
    ASSERT_EQ(SendThrough(c.port, kRecall), 0);
    EXPECT_TRUE(emulator.WaitLine("^printer 1 label 2: 400x200 dots, 2 copies, 0 warnings"))
        << emulator.Output();
    ExpectSameAsPreview(out / "p1", 2);
    EXPECT_EQ(emulator.Stop(), 0);
    EXPECT_TRUE(emulator.WaitLine("^stopped by SIGTERM: 2 labels"));
    if (c.port == 4) {
      EXPECT_FALSE(fs::exists(target));
    }
  }
}

TEST_F(EmulatePrintTest, EachPrinterKeepsItsOwnStateAndJsonLinesDescribeEachLabel) {
  EmulatorProcess emulator({"--tcp", "0", "--tcp", "0", "--json", "--out", (Dir() / "o").string()});
  ASSERT_TRUE(emulator.WaitLine("\"event\":\"ready\""));
  std::smatch m;
  std::string address[2];
  for (int p = 1; p <= 2; ++p) {
    ASSERT_TRUE(emulator.WaitLine(
        "\"address\":\"([^\"]+)\",\"event\":\"printer\".*\"printer\":" + std::to_string(p) + "[,}]",
        &m));
    address[p - 1] = m[1];
  }
  {
    // A line that is no command, in bytes that are no UTF-8: said in JSON all the same.
    const ScopedEnv env("ZVXLAB_LPT1", "tcp://" + address[0]);
    ASSERT_EQ(SendThrough(1, kForm + "\xff\xfe?\r\n"), 0);
    EXPECT_TRUE(emulator.WaitLine("\"event\":\"unread\".*\"printer\":1[,}]"));
  }
  // The second printer has no form "ship": the recall is a warning there,
  // and the label keeps the default size.
  const ScopedEnv env("ZVXLAB_LPT1", "tcp://" + address[1]);
  ASSERT_EQ(SendThrough(1, kRecall), 0);
  ASSERT_TRUE(emulator.WaitLine("\"event\":\"label\".*\"printer\":2[,}]"));
  const nlohmann::json line = nlohmann::json::parse(emulator.Found());
  EXPECT_EQ(line["label"], 1);
  EXPECT_EQ(line["width"], 832);
  EXPECT_EQ(line["copies"], 2);
  EXPECT_GE(line["warnings"].get<int>(), 1);
  const nlohmann::json report =
      nlohmann::json::parse(ReadFileBytes(line["json"].get<std::string>()));
  EXPECT_EQ(report["labels"][0]["file"], line["png"]);
  EXPECT_EQ(report["warnings"][0]["line"], 1);  // the recall, the stream's first line
  EXPECT_FALSE(fs::exists(Dir() / "o" / "p1" / "000001.png"));
  EXPECT_EQ(emulator.Stop(SIGINT), 0);
}

}  // namespace
}  // namespace zvx::test
