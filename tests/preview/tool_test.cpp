// The zvxlab tool as a user runs it: file names, scale, report, codes; what
// it reads, how it writes, and its bounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/capture.h"
#include "support/picture.h"
#include "support/tool_run.h"

namespace zvx::test {
namespace {

namespace fs = std::filesystem;

class ToolTest : public TempDirTest {
 protected:
  static int Run(const std::string& args, std::string* out = nullptr, std::string* err = nullptr,
                 const std::string& before = "") {
    return RunTool(args, out, err, before);
  }
};

const std::string kOne = "N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nW1\r\n";
const std::string kTwo = "N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nW2\r\n";

TEST_F(ToolTest, PreviewWritesOnePngPerLabelSetAndTheReport) {
  WriteFileBytes("two.txt", "N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nW2,3\r\nZAP\r\n");
  std::string out;
  ASSERT_EQ(Run("preview two.txt --json", &out), 0);
  EXPECT_TRUE(fs::exists("label-1.png") && fs::exists("label-2.png"));
  EXPECT_FALSE(fs::exists("label.png"));
  EXPECT_NE(out.find("\"copies\": 3"), std::string::npos) << out;
  EXPECT_NE(out.find("\"file\": \"label-2.png\""), std::string::npos) << out;
  EXPECT_NE(out.find("{\"line\": 6, \"text\": \"unknown command \\\"ZAP\\\"; line skipped\"}"),
            std::string::npos)
      << out;

  WriteFileBytes("one.txt", "N\r\nq64\r\nQ32,24\r\nLO0,0,8,8\r\nW1\r\n");
  ASSERT_EQ(Run("preview one.txt -o one.png --scale 3 --terminal", &out), 0);
  EXPECT_FALSE(fs::exists("one-1.png"));
  const preview::Image big = ReadPng("one.png");
  EXPECT_EQ(big.width, 192);
  EXPECT_EQ(InkBox(big), (Box{0, 0, 24, 24}));
  // Each dot is 3 x 3 pixels: the file states 3 x 203 pixels per inch.
  EXPECT_NEAR(PngPixelsPerInch("one.png"), 609, 0.05);
  ASSERT_EQ(Run("preview one.txt -o one.png"), 0);
  EXPECT_NEAR(PngPixelsPerInch("one.png"), 203, 0.05);
  EXPECT_NE(out.find("\u2588"), std::string::npos) << out;
  EXPECT_NE(out.find("-> one.png"), std::string::npos) << out;

  EXPECT_EQ(Run("preview missing.txt"), 3);
}

TEST_F(ToolTest, PreviewReadsAFileOrAPipeAndRefusesTheRest) {
  std::string err;
  EXPECT_EQ(Run("preview .", nullptr, &err), 3);
  EXPECT_NE(err.find(".: a directory"), std::string::npos) << err;
  EXPECT_EQ(Run("preview /dev/zero", nullptr, &err), 3);
  EXPECT_NE(err.find("/dev/zero: not a regular file or a pipe"), std::string::npos) << err;
  WriteFileBytes("one.txt", kOne);
  ASSERT_EQ(
      Run("preview pipe -o piped.png", nullptr, &err, "mkfifo pipe && { cat one.txt >pipe & } &&"),
      0)
      << err;
  EXPECT_EQ(InkBox(ReadPng("piped.png")), (Box{0, 0, 8, 8}));
}

TEST_F(ToolTest, PreviewListsOnlyTheFilesWrittenAndRefusesAStreamOfNoLabels) {
  WriteFileBytes("two.txt", kTwo);
  std::string out;
  std::string err;
  EXPECT_EQ(Run("preview two.txt -o missing/label.png", &out, &err), 2);
  EXPECT_NE(err.find("missing/label-2.png"), std::string::npos) << err;
  EXPECT_EQ(out.find("->"), std::string::npos) << out;
  EXPECT_EQ(Run("preview two.txt -o missing/label.png --json", &out), 2);
  EXPECT_EQ(out.find("\"file\""), std::string::npos) << out;

  std::string garbage;
  for (int i = 0; i < 3000; ++i) garbage += "not a command " + std::to_string(i) + "\n";
  WriteFileBytes("garbage.txt", garbage);
  EXPECT_EQ(Run("preview garbage.txt", &out), 3);
  EXPECT_NE(out.find("line 1000: not a label stream"), std::string::npos) << out;
  EXPECT_EQ(out.find("line 1001"), std::string::npos) << out;
}

TEST_F(ToolTest, PreviewMakesEachFileAnewAndNeverWritesThroughALink) {
  WriteFileBytes("victim.txt", "keep");
  fs::create_symlink("victim.txt", "label-1.png");
  fs::create_symlink("made-through-a-link.png", "label-2.png");
  fs::create_symlink("victim.txt", "one.png");
  WriteFileBytes("two.txt", kTwo);
  WriteFileBytes("one.txt", kOne);
  ASSERT_EQ(Run("preview two.txt"), 0);
  ASSERT_EQ(Run("preview one.txt -o one.png"), 0);
  EXPECT_EQ(ReadFileBytes("victim.txt"), "keep");
  EXPECT_FALSE(fs::exists("made-through-a-link.png"));
  for (const char* png : {"label-1.png", "label-2.png", "one.png"}) {
    SCOPED_TRACE(png);
    EXPECT_FALSE(fs::is_symlink(png));
    EXPECT_EQ(InkBox(ReadPng(png)), (Box{0, 0, 8, 8}));
  }
  EXPECT_FALSE(LeftBehind(".", {"victim.txt", "label-1.png", "label-2.png", "one.png", "two.txt",
                                "one.txt", "out.txt", "err.txt"}));
}

TEST_F(ToolTest, PreviewBoundsAreOptionsAndEachSaysWhereItStopped) {
  struct Case {
    const char* args;
    const char* words;  // in the report
    const char* drawn;  // the file of the one label drawn
  };
  const Case cases[] = {
      {"--max-labels 1", "line 5: at most 1 label sets are drawn", "label.png"},
      // The label is 64 x 32 dots; at scale 2 each dot is 4 pixels of the PNG.
      {"--max-dots 2000", "line 5: drawing stopped: the stream needs more than 2000 dots", nullptr},
      {"--max-dots 8191 --scale 2", "line 5: drawing stopped", nullptr},
      {"--max-input 20", "line 4: the stream is longer than 20 bytes", nullptr},
  };
  WriteFileBytes("two.txt", kTwo);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    ASSERT_EQ(Run(std::string("preview two.txt ") + c.args, &out), 0);
    EXPECT_NE(out.find(c.words), std::string::npos) << out;
    EXPECT_EQ(fs::exists("label.png"), c.drawn != nullptr);
    fs::remove("label.png");
  }
}

TEST_F(ToolTest, PreviewUnderAMemoryLimitDrawsOrSaysItRanOut) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
  // 60 texts across the largest label, each a mask of 5.3 MB: kept all,
  // they took 318 MB, and the tool died on an uncaught exception.
  std::string job = "q4096\r\nQ8192\r\n";
  for (int i = 0; i < 60; ++i) job += "T0,0,0,5,24,24,N,\"WWWWWWWW\"\r\n";
  WriteFileBytes("masks.txt", job + "W1\r\n");
  std::string err;
  EXPECT_EQ(Run("preview masks.txt", nullptr, &err, "ulimit -v 262144;"), 0) << err;
  EXPECT_TRUE(fs::exists("label.png"));
  // Below what the label itself takes: a message, never an abort.
  EXPECT_EQ(Run("preview masks.txt -o small.png", nullptr, &err, "ulimit -v 65536;"), 2);
  EXPECT_NE(err.find("zvxlab preview: out of memory"), std::string::npos) << err;
  // Wherever memory runs out, fontconfig's start among the places: about
  // 64 MB let it begin, then crash reading its configuration, now and then.
  for (int megabytes = 48; megabytes <= 96; megabytes += 4) {
    SCOPED_TRACE(megabytes);
    const int status = Run("preview masks.txt -o small.png", nullptr, &err,
                           "ulimit -v " + std::to_string(megabytes * 1024) + ";");
    EXPECT_TRUE(status == 0 || (status == 2 && err.find("out of memory") != std::string::npos))
        << status << " " << err;
  }
}

TEST_F(ToolTest, CodesTellWhatAResultCodeMeans) {
  std::string out;
  ASSERT_EQ(Run("codes -3008", &out), 0);
  EXPECT_NE(out.find("ZVX_DrawBarcode"), std::string::npos) << out;
  EXPECT_NE(out.find("ZVX_DrawBar2D_Pdf417"), std::string::npos) << out;
  ASSERT_EQ(Run("codes", &out), 0);
  EXPECT_NE(out.find("-4000"), std::string::npos);
  ASSERT_EQ(Run("codes 3250", &out), 0);
  EXPECT_NE(out.find("ZVX_CutPage"), std::string::npos) << out;
  ASSERT_EQ(Run("codes -57", &out), 0);
  EXPECT_NE(out.find("ZVX_CANCELLED_AFTER_BYTES"), std::string::npos) << out;
  EXPECT_NE(Run("codes -20000"), 0);
}

// The USB list ends without a newline where an id holds a NUL: the tool
// prints that printer and ends.
TEST_F(ToolTest, PortsListsAUsbPrinterWhoseIdHoldsANul) {
  fs::create_directories("dev/usb");
  WriteFileBytes("dev/usb/lp0", "");
  fs::create_directories("sys/class/usbmisc/lp0/device");
  WriteFileBytes("sys/class/usbmisc/lp0/device/ieee1284_id",
                 std::string("MFG:Acme\0;MDL:L1;\n", 19));
  const std::string root = fs::current_path().string();
  std::string out;
  ASSERT_EQ(Run("ports | head -c 100000", &out, nullptr, "ZVXLAB_USB_ROOT=" + root + " timeout 20"),
            0);
  EXPECT_NE(out.find("  " + root + "/dev/usb/lp0  MFG:Acme\n"), std::string::npos) << out;
  EXPECT_LT(out.size(), 5000u) << "the list repeats";
}

}  // namespace
}  // namespace zvx::test
