// The latest lines of a printer's stream, within a bound of bytes: the
// commands text of the label they make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zvx::emulator {

class LineWindow {
 public:
  explicit LineWindow(std::size_t bound = std::size_t{1} << 20) : bound_(bound) {}

  void Append(std::span<const std::uint8_t> bytes);
  // Lines `first` to `last` (1-based, each with its line end), as far as
  // they are kept; a line that began before the kept part is left out.
  std::string Lines(int first, int last) const;
  // The line the next byte belongs to.
  int Line() const { return current_; }
  // Forgets the lines before `line`.
  void DropBefore(int line);

 private:
  std::size_t bound_;
  std::string text_;  // from the start of line `first_`
  int first_ = 1;
  int current_ = 1;        // the line the next byte belongs to
  bool skipping_ = false;  // within a line too long to keep: dropped to its end
};

}  // namespace zvx::emulator
