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
bool Reader::BitmapAt(std::size_t pos) const {
  const std::size_t n = s_.size();
  if (n - pos < 3 || s_[pos] != 'G' || s_[pos + 1] != 'W' || s_[pos + 2] == '\n') return false;
  return !(s_[pos + 2] == '\r' && (pos + 3 == n || s_[pos + 3] == '\n'));
}

// A known command starts at `pos`, or the stream ends there (a line end
// between raw bytes and the next command is allowed).
bool Reader::CommandAt(std::size_t pos) const {
  if (pos < s_.size() && s_[pos] == '\r') ++pos;
  if (pos < s_.size() && s_[pos] == '\n') ++pos;
  if (pos >= s_.size()) return true;
  // The printable text from `pos`: the whole line when the line ends where
  // it stops (at LF, or at a CR before LF or the end), else the text before
  // raw bytes, where only a bitmap header comes.
  const std::size_t stop = UnprintableFrom(pos);
  const std::string_view text(reinterpret_cast<const char*>(s_.data()) + pos, stop - pos);
  const std::size_t n = s_.size();
  if (stop == n || s_[stop] == '\n' ||
      (s_[stop] == '\r' && (stop + 1 == n || s_[stop + 1] == '\n')))
    return Classify(text).kind != Kind::kUnknown;
  return Classify(text).kind == Kind::kBitmap;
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

bool Reader::Next(Item& item) {
  for (;;) {
    if (pos_ >= s_.size()) return false;
    const std::size_t start = pos_;
    if (BitmapAt(start)) {
      item = Item{};
      item.line = LineOf(start);
      ReadBitmap(item, start);
      return true;
    }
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
    if (kind == Kind::kGraphicStore) {
      ReadStore(item, next);
      return true;
    }
    // The builders write a variable's prompt, and a counter's comma and
    // prompt, on a line of their own; stored jobs carry them on one line.
    if ((kind == Kind::kVariable || kind == Kind::kCounter) &&
        line.find('"') == std::string_view::npos && pos_ < s_.size()) {
      std::size_t after = 0;
      const std::string_view more = LineAt(pos_, &after);
      const char lead = kind == Kind::kVariable ? '"' : ',';
      if (!more.empty() && more.front() == lead) {
        if (kind == Kind::kVariable) item.text += ',';
        item.text += more;
        pos_ = after;
      }
    }
    return true;
  }
}

// "GWx,y,w,h" and w x h raw bytes with nothing between h and the first byte.
// When that byte is a digit, each split of the digits is a reading; the one
// whose bytes end where the stream ends or a known command starts is taken.
void Reader::ReadBitmap(Item& item, std::size_t start) {
  const auto* chars = reinterpret_cast<const char*>(s_.data());
  // Not a bitmap header: the line goes on as an ordinary (malformed) command.
  const auto asLine = [&] {
    std::size_t next = 0;
    item.text = std::string(LineAt(start, &next));
    pos_ = next;
  };
  std::size_t p = start + 2;
  long long width = 0;
  for (int field = 0; field < 3; ++field) {
    std::size_t q = p;
    if (q < s_.size() && s_[q] == '-') ++q;
    while (q < s_.size() && IsDigit(s_[q]) && q - p < 11) ++q;
    long long v = 0;
    const auto r = std::from_chars(chars + p, chars + q, v);
    if (r.ec != std::errc() || r.ptr != chars + q || q >= s_.size() || s_[q] != ',')
      return asLine();
    width = v;
    p = q + 1;
  }
  std::size_t digitsEnd = p;
  while (digitsEnd < s_.size() && digitsEnd - p < 9 && IsDigit(s_[digitsEnd])) ++digitsEnd;
  const std::size_t longest = digitsEnd - p;
  if (longest == 0 || width < 0 || width > INT_MAX) return asLine();
  std::size_t chosen = 0;
  int fits = 0;
  for (std::size_t len = longest; len >= 1; --len) {
    long long height = 0;
    std::from_chars(chars + p, chars + p + len, height);
    const std::size_t dataStart = p + len;
    const unsigned long long need = static_cast<unsigned long long>(width) * height;
    if (need > s_.size() - dataStart) continue;
    if (!CommandAt(dataStart + need)) continue;
    if (fits++ == 0) chosen = len;
  }
  if (fits > 1)
    item.note = "the bitmap's height and first data bytes can be read in " + std::to_string(fits) +
                " ways; the longest height that fits is taken";
  if (fits == 0) chosen = longest;
  long long height = 0;
  std::from_chars(chars + p, chars + p + chosen, height);
  const std::size_t dataStart = p + chosen;
  const unsigned long long need = static_cast<unsigned long long>(width) * height;
  const std::size_t have = s_.size() - dataStart;
  item.text.assign(chars + start, dataStart - start);
  if (need > have) {
    item.problem = "the bitmap announces " + std::to_string(need) +
                   " data bytes, the stream ends after " + std::to_string(have);
    item.payload.assign(chars + dataStart, have);
    pos_ = s_.size();
    return;
  }
  if (fits == 0) item.note = "the bitmap's data is not followed by a known command";
  item.payload.assign(chars + dataStart, need);
  pos_ = dataStart + need;
  if (pos_ < s_.size() && s_[pos_] == '\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '\n')
    pos_ += 2;
  else if (pos_ < s_.size() && s_[pos_] == '\n')
    ++pos_;
}

// GM"name"n on its line, then n bytes.
void Reader::ReadStore(Item& item, std::size_t next) {
  const std::string& t = item.text;
  const std::size_t close = t.rfind('"');
  if (t.size() < 4 || t[2] != '"' || close <= 2) return;  // malformed: the handler reports it
  unsigned long long n = 0;
  const auto r = std::from_chars(t.data() + close + 1, t.data() + t.size(), n);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || close + 1 == t.size()) return;
  const auto* chars = reinterpret_cast<const char*>(s_.data());
  const std::size_t have = s_.size() - next;
  if (n > have) {
    item.problem = "the graphic announces " + std::to_string(n) + " bytes, the stream ends after " +
                   std::to_string(have);
    item.payload.assign(chars + next, have);
    pos_ = s_.size();
    return;
  }
  item.payload.assign(chars + next, n);
  pos_ = next + n;
}

}  // namespace zvx::preview
