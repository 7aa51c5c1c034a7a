// The zvxlab tool as a user runs it: file names, scale, report, codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/capture.h"
#include "support/picture.h"

namespace zvx::test {
namespace {

namespace fs = std::filesystem;

class ToolTest : public TempDirTest {
 protected:
  // Runs the tool with `args` (after `prefix`: variables, a time limit);
  // returns its exit status, its stdout in `out`.
  int Run(const std::string& args, std::string* out = nullptr, const std::string& prefix = "") {
    const int status =
        std::system((prefix + std::string(ZVX_TOOL) + " " + args + " >out.txt").c_str());
    if (out) *out = ReadFileBytes("out.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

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
  EXPECT_NE(out.find("\u2588"), std::string::npos) << out;
  EXPECT_NE(out.find("-> one.png"), std::string::npos) << out;

  EXPECT_NE(Run("preview missing.txt"), 0);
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
  ASSERT_EQ(Run("ports | head -c 100000", &out, "ZVXLAB_USB_ROOT=" + root + " timeout 20 "), 0);
  EXPECT_NE(out.find("  " + root + "/dev/usb/lp0  MFG:Acme\n"), std::string::npos) << out;
  EXPECT_LT(out.size(), 5000u) << "the list repeats";
}

}  // namespace
}  // namespace zvx::test
