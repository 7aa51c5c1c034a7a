// Splits a command stream into commands: lines ending in LF (a CR before it
// dropped), the raw bytes after the GW and GM headers, and the two-line forms
// of the variable and counter definitions.
#pragma once

#include <cstddef>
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

// What a reader of the bytes received so far waits for before the command
// at its end can be read: that many bytes in all, a line end, or a byte
// outside printable ASCII, whichever comes first.
struct Wait {
  std::size_t size = SIZE_MAX;
  bool lineEnd = false;
  bool unprintable = false;
};

// Each byte of the stream is looked at a bounded number of times, whatever
// it holds: the work is in proportion to its length.
class Reader {
 public:
  // The whole stream.
  explicit Reader(std::span<const std::uint8_t> stream);
  // The bytes of a stream received so far. With `more`, bytes may follow
  // them: a command their end cuts is not read (Take says what it waits
  // for). A command holds at most `bound` bytes: one whose raw bytes are
  // announced beyond it is read without them (Unread says how many follow).
  // Without `more`, the stream ends here or (`cut`) was cut at a bound.
  Reader(std::span<const std::uint8_t> stream, bool more, bool cut, std::size_t bound);

  enum class Read { kItem, kEnd, kWait };
  // The next command, or the end, or (with `more`) kWait and `wait` is set.
  Read Take(Item& item);
  // The next command; empty lines are passed over. False at the end.
  bool Next(Item& item) { return Take(item) == Read::kItem; }
  // The next line whatever it holds (a value after "?"). False at the end.
  bool NextLine(Item& item);
  // Bytes read so far; the announced raw bytes of the last command past them
  // that it could not hold.
  std::size_t Position() const { return pos_; }
  std::size_t Unread() const { return unread_; }
  const struct Wait& Waiting() const { return wait_; }

 private:
  enum class Answer { kNo, kYes, kWait };
  std::string_view LineAt(std::size_t pos, std::size_t* next) const;
  bool LineEnds(std::size_t pos) const;
  int LineOf(std::size_t pos);
  Answer BitmapAt(std::size_t pos);
  Answer CommandAt(std::size_t pos);
  std::size_t UnprintableFrom(std::size_t pos) const;
  Read TakeAt(Item& item);
  Read ReadBitmap(Item& item, std::size_t start);
  Read ReadStore(Item& item, std::size_t start, std::size_t next);
  Read WaitFor(std::size_t size, bool lineEnd = false, bool unprintable = false);
  // The raw bytes a command from `start` may hold after `dataStart`.
  std::size_t Room(std::size_t start, std::size_t dataStart) const;
  std::string TooLong(const char* what, unsigned long long need, std::size_t have) const;

  std::span<const std::uint8_t> s_;
  bool more_ = false;
  bool cut_ = false;
  std::size_t bound_ = SIZE_MAX;
  struct Wait wait_;
  std::size_t unread_ = 0;
  std::size_t pos_ = 0;
  std::size_t counted_ = 0;  // line ends counted up to here
  int lines_ = 0;
  // Per block of the stream, where the first byte outside printable ASCII at
  // or after its start is (the stream's length when there is none).
  std::vector<std::size_t> unprintable_;
};

}  // namespace zvx::preview
