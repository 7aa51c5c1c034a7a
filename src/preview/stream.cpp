#include "preview/stream.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "preview/commands.h"

namespace zvx::preview {

namespace {

constexpr std::size_t kBlock = 64;  // bytes per entry of the unprintable table

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
bool IsPrintable(std::uint8_t c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

Reader::Reader(std::span<const std::uint8_t> stream)
    : s_(stream), unprintable_(stream.size() / kBlock + 2, stream.size()) {
  for (std::size_t b = stream.size() / kBlock + 1; b-- > 0;) {
    unprintable_[b] = unprintable_[b + 1];
    for (std::size_t i = std::min(stream.size(), (b + 1) * kBlock); i-- > b * kBlock;)
      if (!IsPrintable(stream[i])) unprintable_[b] = i;
  }
}

Reader::Reader(std::span<const std::uint8_t> stream, bool more, bool cut, std::size_t bound)
    : Reader(stream) {
  more_ = more;
  cut_ = cut;
  bound_ = bound;
}

Reader::Read Reader::WaitFor(std::size_t size, bool lineEnd, bool unprintable) {
  wait_.size = std::min(wait_.size, size);
  wait_.lineEnd = wait_.lineEnd || lineEnd;
  wait_.unprintable = wait_.unprintable || unprintable;
  return Read::kWait;
}

std::size_t Reader::Room(std::size_t start, std::size_t dataStart) const {
  const std::size_t header = dataStart - start;
  return bound_ > header ? bound_ - header : 0;
}

// The raw bytes announced do not all follow: the stream ends, or they are
// more than a command holds.
std::string Reader::TooLong(const char* what, unsigned long long need, std::size_t have) const {
  const std::string announces = "the " + std::string(what) + " announces " + std::to_string(need) +
                                (what[0] == 'b' ? " data bytes" : " bytes");
  if (more_ || cut_)
    return announces + ", more than the " + std::to_string(bound_) +
           " a command holds: they are not read";
  return announces + ", the stream ends after " + std::to_string(have);
}

bool Reader::LineEnds(std::size_t pos) const {
  return std::find(s_.begin() + static_cast<std::ptrdiff_t>(pos), s_.end(), '\n') != s_.end();
}

// The first byte at or after `pos` outside printable ASCII, or the length.
std::size_t Reader::UnprintableFrom(std::size_t pos) const {
  const std::size_t blockEnd = std::min(s_.size(), (pos / kBlock + 1) * kBlock);
  for (std::size_t i = pos; i < blockEnd; ++i)
    if (!IsPrintable(s_[i])) return i;
  return unprintable_[pos / kBlock + 1];
}

std::string_view Reader::LineAt(std::size_t pos, std::size_t* next) const {
  const auto* begin = reinterpret_cast<const char*>(s_.data());
  std::size_t end = pos;
  while (end < s_.size() && s_[end] != '\n') ++end;
  *next = end < s_.size() ? end + 1 : end;
  std::size_t stop = end;
  if (stop > pos && s_[stop - 1] == '\r') --stop;
  return std::string_view(begin + pos, stop - pos);
}

int Reader::LineOf(std::size_t pos) {
  for (; counted_ < pos; ++counted_)
    if (s_[counted_] == '\n') ++lines_;
  return lines_ + 1;
}

// A bitmap header starts the line at `pos`: "GW" and more before the line's
// end. Its raw bytes may hold no line end for long, so the end is not sought.
Reader::Answer Reader::BitmapAt(std::size_t pos) {
  const std::size_t n = s_.size();
  if (n - pos < 3 || (s_[pos + 2] == '\r' && pos + 3 == n)) {
    const bool prefix = s_[pos] == 'G' && (n - pos < 2 || s_[pos + 1] == 'W');
    if (more_ && prefix) {
      WaitFor(n + 1);
      return Answer::kWait;
    }
    if (n - pos < 3) return Answer::kNo;
  }
  if (s_[pos] != 'G' || s_[pos + 1] != 'W' || s_[pos + 2] == '\n') return Answer::kNo;
  return s_[pos + 2] == '\r' && (pos + 3 == n || s_[pos + 3] == '\n') ? Answer::kNo : Answer::kYes;
}

// A known command starts at `pos`, or the stream ends there (a line end
// between raw bytes and the next command is allowed).
Reader::Answer Reader::CommandAt(std::size_t pos) {
  const auto waitFor = [&](std::size_t size, bool unprintable = false) {
    WaitFor(size, false, unprintable);
    return Answer::kWait;
  };
  const std::size_t n = s_.size();
  if (pos < n && s_[pos] == '\r') ++pos;
  if (pos < n && s_[pos] == '\n') ++pos;
  if (pos >= n) return more_ ? waitFor(n + 1) : Answer::kYes;
  // The printable text from `pos`: the whole line when the line ends where
  // it stops (at LF, or at a CR before LF or the end), else the text before
  // raw bytes, where only a bitmap header comes.
  const std::size_t stop = UnprintableFrom(pos);
  if (more_ && stop == n) return waitFor(SIZE_MAX, true);
  if (more_ && s_[stop] == '\r' && stop + 1 == n) return waitFor(n + 1);
  const std::string_view text(reinterpret_cast<const char*>(s_.data()) + pos, stop - pos);
  bool known = false;
  if (stop == n || s_[stop] == '\n' ||
      (s_[stop] == '\r' && (stop + 1 == n || s_[stop + 1] == '\n')))
    known = Classify(text).kind != Kind::kUnknown;
  else
    known = Classify(text).kind == Kind::kBitmap;
  return known ? Answer::kYes : Answer::kNo;
}

bool Reader::NextLine(Item& item) {
  if (pos_ >= s_.size()) return false;
  item = Item{};
  item.line = LineOf(pos_);
  std::size_t next = 0;
  item.text = std::string(LineAt(pos_, &next));
  pos_ = next;
  return true;
}

Reader::Read Reader::Take(Item& item) {
  const std::size_t from = pos_;
  wait_ = {};
  unread_ = 0;
  const Read r = TakeAt(item);
  if (r == Read::kWait) pos_ = from;
  return r;
}

Reader::Read Reader::TakeAt(Item& item) {
  for (;;) {
    if (pos_ >= s_.size()) return Read::kEnd;
    const std::size_t start = pos_;
    const Answer bitmap = BitmapAt(start);
    if (bitmap == Answer::kWait) return Read::kWait;
    if (bitmap == Answer::kYes) {
      item = Item{};
      item.line = LineOf(start);
      return ReadBitmap(item, start);
    }
    if (more_ && !LineEnds(start)) return WaitFor(SIZE_MAX, true);
    std::size_t next = 0;
    const std::string_view line = LineAt(start, &next);
    if (line.empty()) {
      pos_ = next;
      continue;
    }
    item = Item{};
    item.line = LineOf(start);
    item.text = std::string(line);
    const Kind kind = Classify(line).kind;
    pos_ = next;
    if (kind == Kind::kGraphicStore) return ReadStore(item, start, next);
    // The builders write a variable's prompt, and a counter's comma and
    // prompt, on a line of their own; stored jobs carry them on one line.
    if ((kind == Kind::kVariable || kind == Kind::kCounter) &&
        line.find('"') == std::string_view::npos) {
      if (more_ && pos_ >= s_.size()) return WaitFor(pos_ + 1);
      if (pos_ >= s_.size()) return Read::kItem;
      const std::uint8_t lead = kind == Kind::kVariable ? '"' : ',';
      if (s_[pos_] != lead) return Read::kItem;
      if (more_ && !LineEnds(pos_)) return WaitFor(SIZE_MAX, true);
      std::size_t after = 0;
      const std::string_view more = LineAt(pos_, &after);
      if (kind == Kind::kVariable) item.text += ',';
      item.text += more;
      pos_ = after;
    }
    return Read::kItem;
  }
}

// "GWx,y,w,h" and w x h raw bytes with nothing between h and the first byte.
// When that byte is a digit, each split of the digits is a reading; the one
// whose bytes end where the stream ends or a known command starts is taken.
Reader::Read Reader::ReadBitmap(Item& item, std::size_t start) {
  const auto* chars = reinterpret_cast<const char*>(s_.data());
  const std::size_t n = s_.size();
  // Not a bitmap header: the line goes on as an ordinary (malformed) command.
  const auto asLine = [&] {
    if (more_ && !LineEnds(start)) return WaitFor(SIZE_MAX, true);
    std::size_t next = 0;
    item.text = std::string(LineAt(start, &next));
    pos_ = next;
    return Read::kItem;
  };
  std::size_t p = start + 2;
  long long width = 0;
  for (int field = 0; field < 3; ++field) {
    std::size_t q = p;
    if (q < n && s_[q] == '-') ++q;
    while (q < n && IsDigit(s_[q]) && q - p < 11) ++q;
    if (more_ && q >= n) return WaitFor(n + 1);
    long long v = 0;
    const auto r = std::from_chars(chars + p, chars + q, v);
    if (r.ec != std::errc() || r.ptr != chars + q || q >= n || s_[q] != ',') return asLine();
    width = v;
    p = q + 1;
  }
  std::size_t digitsEnd = p;
  while (digitsEnd < n && digitsEnd - p < 9 && IsDigit(s_[digitsEnd])) ++digitsEnd;
  if (more_ && digitsEnd == n && digitsEnd - p < 9) return WaitFor(n + 1);
  const std::size_t longest = digitsEnd - p;
  if (longest == 0 || width < 0 || width > INT_MAX) return asLine();
  std::size_t chosen = 0;
  int fits = 0;
  bool waiting = false;
  for (std::size_t len = longest; len >= 1; --len) {
    long long height = 0;
    std::from_chars(chars + p, chars + p + len, height);
    const std::size_t dataStart = p + len;
    const unsigned long long need = static_cast<unsigned long long>(width) * height;
    if (need > n - dataStart) {
      // Bytes still to come may hold it, unless it is more than a command holds.
      if (more_ && need <= Room(start, dataStart)) {
        WaitFor(dataStart + need + 1);
        waiting = true;
      }
      continue;
    }
    const Answer after = CommandAt(dataStart + need);
    if (after == Answer::kWait) waiting = true;
    if (after != Answer::kYes) continue;
    if (fits++ == 0) chosen = len;
  }
  if (waiting) return Read::kWait;
  if (fits > 1)
    item.note = "the bitmap's height and first data bytes can be read in " + std::to_string(fits) +
                " ways; the longest height that fits is taken";
  if (fits == 0) chosen = longest;
  long long height = 0;
  std::from_chars(chars + p, chars + p + chosen, height);
  const std::size_t dataStart = p + chosen;
  const unsigned long long need = static_cast<unsigned long long>(width) * height;
  const std::size_t have = n - dataStart;
  item.text.assign(chars + start, dataStart - start);
  if (need > have) {
    item.problem = TooLong("bitmap", need, have);
    item.payload.assign(chars + dataStart, have);
    pos_ = n;
    unread_ = need - have;
    return Read::kItem;
  }
  if (fits == 0) item.note = "the bitmap's data is not followed by a known command";
  item.payload.assign(chars + dataStart, need);
  pos_ = dataStart + need;
  if (pos_ < n && s_[pos_] == '\r' && pos_ + 1 < n && s_[pos_ + 1] == '\n')
    pos_ += 2;
  else if (pos_ < n && s_[pos_] == '\n')
    ++pos_;
  return Read::kItem;
}

// GM"name"n on its line, then n bytes.
Reader::Read Reader::ReadStore(Item& item, std::size_t start, std::size_t next) {
  const std::string& t = item.text;
  const std::size_t close = t.rfind('"');
  // Malformed: the handler reports it.
  if (t.size() < 4 || t[2] != '"' || close <= 2) return Read::kItem;
  unsigned long long n = 0;
  const auto r = std::from_chars(t.data() + close + 1, t.data() + t.size(), n);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || close + 1 == t.size())
    return Read::kItem;
  const auto* chars = reinterpret_cast<const char*>(s_.data());
  const std::size_t have = s_.size() - next;
  if (n > have) {
    if (more_ && n <= Room(start, next)) return WaitFor(next + n);
    item.problem = TooLong("graphic", n, have);
    item.payload.assign(chars + next, have);
    pos_ = s_.size();
    unread_ = n - have;
    return Read::kItem;
  }
  item.payload.assign(chars + next, n);
  pos_ = next + n;
  return Read::kItem;
}

}  // namespace zvx::preview
