/*
 * Cuts command arguments into values without changing the text they come from. SplitFields hands
 * out views into the caller's line, which must outlive them, and ParseInts and ParseQuoted turn
 * such views into numbers and strings. ParseData reads a run of parts by itself and uses RefLength
 * both to read a reference and to tell where a quoted text closes.
 */
#include "preview/fields.h"

#include <charconv>

namespace zvx::preview {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of a reference ("V" or "C" and digits) at the front of `s`, or 0.
std::size_t RefLength(std::string_view s) {
  if (s.size() < 2 || (s[0] != 'V' && s[0] != 'C') || !IsDigit(s[1])) return 0;
  std::size_t n = 1;
  while (n < s.size() && IsDigit(s[n])) ++n;
  return n;
}

}  // namespace

bool SplitFields(std::string_view args, std::size_t count, std::vector<std::string_view>& fields,
                 std::string_view* rest) {
  fields.clear();
  while (fields.size() < count) {
    const std::size_t comma = args.find(',');
    // The last field has no comma: "5,6" with a count of 2 gives "5" and "6" and an empty rest,
    // while "5" alone ends here with one field and fails.
    if (comma == std::string_view::npos) {
      fields.push_back(args);
      args = {};
      break;
    }
    fields.push_back(args.substr(0, comma));
    args.remove_prefix(comma + 1);
  }
  if (rest) *rest = args;
  return fields.size() == count;
}

bool ParseInt(std::string_view text, int* value) {
  // from_chars takes a minus sign but no plus.
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), *value);
  // Both checks are needed: 99999999999 fails by its range, 12a by the character left over.
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool ParseInts(const std::vector<std::string_view>& fields, std::initializer_list<int*> out) {
  std::size_t i = 0;
  for (int* v : out)
    if (i >= fields.size() || !ParseInt(fields[i++], v)) return false;
  return true;
}

bool ParseQuoted(std::string_view text, std::string* value) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return false;
  value->assign(text.substr(1, text.size() - 2));
  return true;
}

bool ParseData(std::string_view data, std::vector<DataPart>& parts) {
  parts.clear();
  if (data.empty()) return false;
  while (!data.empty()) {
    if (const std::size_t n = RefLength(data)) {
      DataPart part;
      part.ref = data[0];
      if (!ParseInt(data.substr(1, n - 1), &part.number)) return false;
      parts.push_back(part);
      data.remove_prefix(n);
      continue;
    }
    if (data[0] != '"') return false;
    // The closing quote: the first one followed by the end or a reference.
    std::size_t close = std::string_view::npos;
    for (std::size_t i = 1; i < data.size(); ++i) {
      if (data[i] != '"') continue;
      // In "A"B"V0 the quote before B is passed over, as no reference follows it, and the one
      // before V0 closes the text A"B.
      if (i + 1 == data.size() || RefLength(data.substr(i + 1)) > 0) {
        close = i;
        break;
      }
    }
    if (close == std::string_view::npos) return false;
    DataPart part;
    part.text.assign(data.substr(1, close - 1));
    parts.push_back(part);
    data.remove_prefix(close + 1);
  }
  return true;
}

}  // namespace zvx::preview
