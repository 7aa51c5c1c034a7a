/*
 * Hands a test the bytes received since the object was made, by noting the receive file's length
 * then and skipping that much on each read.
 */
#include "support/com1_printer.h"

#include <filesystem>

#include "support/build_dir.h"
#include "support/capture.h"
#include "support/wait.h"

namespace zvx::test {

struct Com1Printer::Impl {
  std::filesystem::path line = InBuildDir("com1-termios.txt");
  std::filesystem::path received = InBuildDir("com1-rx.bin");
  std::size_t start = 0;
};

Com1Printer::Com1Printer() : impl_(std::make_unique<Impl>()) {
  if (Available()) impl_->start = ReadFileBytes(impl_->received).size();
}

Com1Printer::~Com1Printer() = default;

bool Com1Printer::Available() const {
  return !impl_->line.empty() && std::filesystem::exists(impl_->line);
}

std::string Com1Printer::Line() const { return ReadFileBytes(impl_->line); }

std::string Com1Printer::Received(std::size_t n) {
  std::string got;
  WaitFor(
      [&] {
        const std::string all = ReadFileBytes(impl_->received);
        // substr throws on a start past the end, so a file now shorter than `start` gives an empty
        // string instead.
        got = all.substr(std::min(impl_->start, all.size()));
        return got.size() >= n;
      },
      std::chrono::seconds(3));
  // After 3 s without `n` bytes this is whatever the last poll found.
  return got;
}

}  // namespace zvx::test
