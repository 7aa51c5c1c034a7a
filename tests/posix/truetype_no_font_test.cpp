// Linux: with no font at all installed, the text device cannot be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/capture.h"
#include "support/same_bytes.h"
#include "support/text_call.h"
#include "zvxlab.h"

namespace zvx {
namespace {

namespace fs = std::filesystem;

// Before anything asks fontconfig: a configuration without a font directory.
const bool kNoFonts = [] {
  const fs::path conf = fs::temp_directory_path() / "zvx-no-fonts.conf";
  std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  setenv("FONTCONFIG_FILE", conf.c_str(), 1);
  return true;
}();

class NoFontTest : public test::CaptureTest {};

TEST_F(NoFontTest, NoFontAtAllIsNoDevice) {
  ASSERT_TRUE(kNoFonts);
  const int result = test::DrawText({});
  EXPECT_EQ(result, -3081);
  EXPECT_EQ(GetErrState(), -3081);
  EXPECT_SAME_BYTES(Sent(), "");
  EXPECT_FALSE(test::LeftBehind(Dir(), {"PBuffi.txt"}));
}

}  // namespace
}  // namespace zvx
