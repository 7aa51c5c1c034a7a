// The emulator behind a CUPS queue: the private cupsd of tests/cups/start.sh
// with a raw queue whose device is socket://ADDRESS of an emulated printer.
// A job printed with `lp -o raw` and one printed by the library through its
// cups:// port target each reach the printer byte for byte, and each label
// is the PNG `zvxlab preview` draws from the same bytes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/build_dir.h"
#include "support/capture.h"
#include "support/emulated.h"
#include "support/emulator_process.h"
#include "support/posix/env.h"

namespace zvx::test {
namespace {

namespace fs = std::filesystem;

constexpr char kQueue[] = "zvxemulated";

// Two labels: a text in a box, then a barcode label printed twice.
const std::string kStream =
    "N\r\nq400\r\nQ200,24\r\nT20,20,0,3,1,1,N,\"THROUGH CUPS\"\r\nX10,10,3,390,190\r\nW1\r\n"
    "N\r\nq600\r\nQ240,24\r\nB30,30,0,1,2,4,80,B,\"CUPS-0001\"\r\nLO20,200,560,4\r\nW1,2\r\n";

class EmulateCupsTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::ifstream in(InBuildDir("cups-server"));
    ASSERT_TRUE(std::getline(in, server_)) << "no private cupsd (tests/cups/start.sh)";
  }
  void TearDown() override {
    (void)!std::system((std::string("lpadmin -x ") + kQueue + " 2>/dev/null").c_str());
    TempDirTest::TearDown();
  }

  std::string server_;
};

TEST_F(EmulateCupsTest, JobsThroughARawQueueAreThePreviewsLabels) {
  const ScopedEnv cups("CUPS_SERVER", server_);  // lp, lpadmin and the library's libcups
  WriteFileBytes(Dir() / "job.prn", kStream);
  const struct {
    const char* way;
    int (*print)(const fs::path& file);
  } kWays[] = {
      {"lp -o raw",
       [](const fs::path& file) {
         return std::system(
             ("lp -d " + std::string(kQueue) + " -o raw " + file.string() + " >/dev/null").c_str());
       }},
      {"the library's cups:// target",
       [](const fs::path&) {
         const ScopedEnv target("ZVXLAB_LPT1", std::string("cups://") + kQueue);
         return SendThrough(1, kStream);
       }},
  };
  for (const auto& w : kWays) {
    SCOPED_TRACE(w.way);
    const fs::path out = Dir() / (w.way[0] == 'l' ? "lp" : "library");
    EmulatorProcess emulator({"--tcp", "0", "--out", out.string()});
    const std::string address = emulator.Address(1);
    ASSERT_NE(address, "") << emulator.Output();
    ASSERT_EQ(std::system(("lpadmin -p " + std::string(kQueue) + " -E -v socket://" + address +
                           " 2>/dev/null")
                              .c_str()),
              0);
    ASSERT_EQ(w.print(Dir() / "job.prn"), 0);
    // The backend closes the connection once the job is sent: all of it has arrived.
    ASSERT_TRUE(emulator.WaitLine("^printer 1 connection 1: closed by the peer after " +
                                  std::to_string(kStream.size()) + " bytes$"))
        << emulator.Output();
    EXPECT_TRUE(emulator.WaitLine("^printer 1 label 2: 600x240 dots, 2 copies, 0 warnings"))
        << emulator.Output();
    EXPECT_TRUE(ReceivedStream(out / "p1") == kStream);
    ExpectSameAsPreview(out / "p1", 2);
    EXPECT_EQ(emulator.Stop(), 0);
  }
}

}  // namespace
}  // namespace zvx::test
