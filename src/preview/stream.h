// Splits a command stream into commands: lines ending in LF (a CR before it
// dropped), the raw bytes after the GW and GM headers, and the two-line forms
// of the variable and counter definitions.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zvx::preview {

struct Item {
  int line = 0;         // 1-based line where the command starts
  std::string text;     // the command, continuation lines joined
  std::string payload;  // the bytes after a GW or GM header
  std::string problem;  // set when the stream does not hold what the header announces
  std::string note;     // a doubt about the reading that does not stop the command
};

// Each byte of the stream is looked at a bounded number of times, whatever
// it holds: the work is in proportion to its length.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> stream);

  // The next command; empty lines are passed over. False at the end.
  bool Next(Item& item);
  // The next line whatever it holds (a value after "?"). False at the end.
  bool NextLine(Item& item);

 private:
  std::string_view LineAt(std::size_t pos, std::size_t* next) const;
  int LineOf(std::size_t pos);
  bool BitmapAt(std::size_t pos) const;
  bool CommandAt(std::size_t pos) const;
  std::size_t UnprintableFrom(std::size_t pos) const;
  void ReadBitmap(Item& item, std::size_t start);
  void ReadStore(Item& item, std::size_t next);

  std::span<const std::uint8_t> s_;
  std::size_t pos_ = 0;
  std::size_t counted_ = 0;  // line ends counted up to here
  int lines_ = 0;
  // Per block of the stream, where the first byte outside printable ASCII at
  // or after its start is (the stream's length when there is none).
  std::vector<std::size_t> unprintable_;
};

}  // namespace zvx::preview
