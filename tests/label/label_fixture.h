// A label of every kind of builder, and a fresh directory to build it in
// (the PCX file it downloads is written there).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "mixed_calls.h"
#include "zvx.h"

namespace zvx::test {

class LabelDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = std::filesystem::current_path();
    dir_ = std::filesystem::temp_directory_path() /
           ("zvx-label-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" +
            std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
    bench::WriteFile("small.pcx", bench::SmallPcx());
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path home_;
  std::filesystem::path dir_;
};

// Builds one label of text, a barcode, a PDF417 symbol, a bitmap, a stored
// PCX file, raw bytes and TrueType text in `face`; its bytes, or "" when a
// call failed.
inline std::string BuildLabel(int n, const char* face = "DejaVu Sans") {
  static const std::string bits = bench::Pattern(8 * 16);
  zvx_label* label = zvx_label_new();
  if (!label) return "";
  const std::string number = std::to_string(n);
  const bool ok =
      zvx_label_clear_buffer(label) == 0 && zvx_label_set_label_height(label, 400, 24) == 0 &&
      zvx_label_draw_text(label, 30, 20, 0, 3, 1, 1, 'N', number.c_str()) == 0 &&
      zvx_label_draw_barcode(label, 10, 60, 0, "1", 2, 5, 60, 'B', number.c_str()) == 0 &&
      zvx_label_draw_bar2d_pdf417(label, 300, 60, 200, 100, 0, 0, 0, 4, 0, 0, 0, 0,
                                  number.c_str()) == 0 &&
      zvx_label_draw_bin_graphics(label, 1, 2, 8, 16, bits.data()) == 0 &&
      zvx_label_print_pcx(label, 7, 8, "small.pcx") == 0 && zvx_label_raw(label, "\x1b@", 2) == 0 &&
      zvx_label_draw_truetype(label, 10, 200, 24 + n % 3, 0, face, n % 4, 400, 0, 0, 0, "TT",
                              number.c_str()) == 0 &&
      zvx_label_print_label(label, 1, 1) == 0;
  std::size_t size = 0;
  const unsigned char* data = zvx_label_data(label, &size);
  std::string bytes = ok ? std::string(reinterpret_cast<const char*>(data), size) : "";
  zvx_label_free(label);
  return bytes;
}

}  // namespace zvx::test
