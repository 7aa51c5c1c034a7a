/*
 * Compares two byte strings and, when they part, builds a failure message around the first
 * differing offset. Both strings are cut to the same window of offsets and rendered twice, as hex
 * and as escaped text, so that the two rows line up. A last line puts carets under the differing
 * byte, which works only while each hex cell keeps the same width.
 */
#include "support/same_bytes.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace zvx::test {

namespace {

// Bytes shown on each side of the first difference.
constexpr std::size_t kContext = 16;

std::string Hex(unsigned char c) {
  // Two digits, a space and the terminator. The three visible characters per byte are what
  // `hexBefore` counts on.
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02x ", c);
  return buf;
}

// A byte as it would stand in a C string literal.
std::string Escaped(unsigned char c) {
  switch (c) {
    case '\0':
      return "\\0";
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    case '"':
      return "\\\"";
    case '\\':
      return "\\\\";
    default:
      break;
  }
  if (c >= 0x20 && c < 0x7F) return std::string(1, static_cast<char>(c));
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\x%02x", c);
  return buf;
}

struct Row {
  std::string hex;
  std::string text;
};

// bytes[from, to) in hex and as text; "(end)" where the string ends first.
Row Window(std::string_view bytes, std::size_t from, std::size_t to) {
  Row row;
  for (std::size_t i = from; i < std::min(to, bytes.size()); ++i) {
    row.hex += Hex(static_cast<unsigned char>(bytes[i]));
    row.text += Escaped(static_cast<unsigned char>(bytes[i]));
  }
  if (bytes.size() < to) row.hex += "(end)";
  return row;
}

}  // namespace

::testing::AssertionResult SameByteViews(const char* actualText, const char* expectedText,
                                         std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const std::size_t common = std::min(actual.size(), expected.size());
  // The search stops at the shorter length, so when one string is a prefix of the other `at`
  // equals `common`: "abc" against "abcd" gives 3, and `differing` stays 0.
  const std::size_t at = static_cast<std::size_t>(
      std::mismatch(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(common),
                    expected.begin())
          .first -
      actual.begin());
  std::size_t differing = 0;
  for (std::size_t i = at; i < common; ++i) differing += actual[i] != expected[i] ? 1 : 0;

  const std::size_t from = at > kContext ? at - kContext : 0;
  // May lie past either end, as Window stops at the string's size. With `at` 20 the window is [4,
  // 37).
  const std::size_t to = at + kContext + 1;
  const Row rows[] = {Window(actual, from, to), Window(expected, from, to)};
  const char* const names[] = {"actual  ", "expected"};
  const std::size_t hexWidth = std::max(rows[0].hex.size(), rows[1].hex.size());
  const std::string where = " @" + std::to_string(from) + ": ";

  auto failure = ::testing::AssertionFailure();
  failure << actualText << " and " << expectedText << " differ at offset " << at << " (sizes "
          << actual.size() << " and " << expected.size();
  if (differing > 0)
    failure << "; " << differing << " of the " << common << " bytes both hold differ";
  failure << ")\n";
  for (int i = 0; i < 2; ++i) {
    failure << "  " << names[i] << where << rows[i].hex
            << std::string(hexWidth - rows[i].hex.size(), ' ') << " \"" << rows[i].text << "\"\n";
  }
  // Marks under the first differing byte, in hex and as text: the bytes before
  // it are alike in both rows.
  const std::size_t hexBefore = (at - from) * 3;
  const std::size_t textBefore = Window(actual, from, at).text.size();
  // The 8 is the width of an entry in `names`. The two carets fill the columns that the space and
  // opening quote take in the rows, so the second padding counts neither.
  failure << "  " << std::string(8 + where.size() + hexBefore, ' ') << "^^"
          << std::string(hexWidth - hexBefore + textBefore, ' ') << "^";
  return failure;
}

}  // namespace zvx::test
