/*
 * Keeps the recent end of a byte stream so that lines can be fetched by number. Append adds and
 * trims, Lines copies a range out and DropBefore discards from the front; all rely on first_ being
 * the number of the line at which text_ starts.
 */
#include "emulator/line_window.h"

#include <algorithm>

namespace zvx::emulator {

void LineWindow::Append(std::span<const std::uint8_t> bytes) {
  for (const std::uint8_t b : bytes) {
    if (!skipping_) text_ += static_cast<char>(b);
    if (b == '\n') {
      ++current_;
      // The dropped line's own '\n' is not stored, so text_ is still empty and starts with the
      // line after it.
      if (skipping_) {
        skipping_ = false;
        first_ = current_;
      }
    }
  }
  if (text_.size() <= bound_) return;
  // Keep the latest half of the bound, from a line's start; a line that
  // alone exceeds it is dropped as it comes, to its end.
  const std::size_t from = text_.find('\n', text_.size() - bound_ / 2);
  // With a bound of 100 and 120 bytes held, the search starts at 70; a '\n' at 75 keeps the 44
  // bytes after it. With none found, everything goes, earlier whole lines included.
  if (from == std::string::npos) {
    first_ = current_;
    text_.clear();
    skipping_ = true;
    return;
  }
  first_ += static_cast<int>(std::count(text_.begin(), text_.begin() + from + 1, '\n'));
  text_.erase(0, from + 1);
}

std::string LineWindow::Lines(int first, int last) const {
  std::size_t at = 0;
  int line = first_;
  for (; line < first && at < text_.size(); ++line) {
    const std::size_t end = text_.find('\n', at);
    if (end == std::string::npos) return "";
    at = end + 1;
  }
  std::size_t end = at;
  for (int l = std::max(line, first); l <= last && end < text_.size(); ++l) {
    const std::size_t next = text_.find('\n', end);
    end = next == std::string::npos ? text_.size() : next + 1;
  }
  return text_.substr(at, end - at);
}

void LineWindow::DropBefore(int line) {
  std::size_t at = 0;
  for (; first_ < line; ++first_) {
    const std::size_t end = text_.find('\n', at);
    // An unfinished last line is kept, so first_ never passes the line still coming in.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  text_.erase(0, at);
}

}  // namespace zvx::emulator
