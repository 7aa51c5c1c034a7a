/*
 * Walks the sent bytes from front to back with one offset, `at`, which moves past each part once
 * it has matched. The graphic's data is taken by its announced length, not by searching, so quotes
 * and line ends inside it do not end it. The first mismatch stops the parse with a reason.
 */
#include "support/stored_graphic.h"

#include <cstdio>
#include <cstdlib>

namespace zvx::test {

namespace {

// Reads `prefix"name"` at `at`; the name ends at the next double quote.
bool QuotedName(const std::string& s, std::size_t& at, const std::string& prefix,
                std::string* name) {
  if (s.compare(at, prefix.size() + 1, prefix + "\"") != 0) return false;
  const std::size_t start = at + prefix.size() + 1;
  const std::size_t end = s.find('"', start);
  if (end == std::string::npos) return false;
  *name = s.substr(start, end - start);
  at = end + 1;
  return true;
}

bool CrLf(const std::string& s, std::size_t& at) {
  if (s.compare(at, 2, "\r\n") != 0) return false;
  at += 2;
  return true;
}

// Lets the parser report and return nullopt in one statement; `error` may be null and is written
// only on failure.
std::nullopt_t Fail(std::string* error, const char* why) {
  if (error) *error = why;
  return std::nullopt;
}

}  // namespace

std::optional<StoredGraphic> ParseStoredGraphic(const std::string& s, std::string* error) {
  StoredGraphic g;
  std::size_t at = 0;
  if (!QuotedName(s, at, "GK", &g.deleted) || !CrLf(s, at)) return Fail(error, "no GK");
  if (!QuotedName(s, at, "GM", &g.downloaded)) return Fail(error, "no GM");
  const std::size_t digits = s.find("\r\n", at);
  if (digits == std::string::npos || digits == at) return Fail(error, "no GM length");
  const std::string number = s.substr(at, digits - at);
  if (number.find_first_not_of("0123456789") != std::string::npos) {
    return Fail(error, "GM length not a number");
  }
  const auto length = static_cast<std::size_t>(std::strtoull(number.c_str(), nullptr, 10));
  at = digits + 2;
  // Subtracting cannot wrap, since `at` is at most the size here; `at + length` could with a huge
  // length.
  if (s.size() - at < length) return Fail(error, "fewer bytes than GM announced");
  g.file = s.substr(at, length);
  at += length;
  if (at == s.size()) return g;
  const std::size_t comma = s.find(",\"", at);
  if (s.compare(at, 2, "GG") != 0 || comma == std::string::npos) return Fail(error, "no GG");
  if (std::sscanf(s.c_str() + at, "GG%d,%d,", &g.x, &g.y) != 2) return Fail(error, "GG x,y");
  // Now on the opening quote: in GG10,20,"txt" the comma is 7 past the start, `at` 8 and `end` 12,
  // so the name is 12 - 8 - 1 = 3 long.
  at = comma + 1;
  const std::size_t end = s.find('"', at + 1);
  if (end == std::string::npos) return Fail(error, "GG name");
  g.placedName = s.substr(at + 1, end - at - 1);
  at = end + 1;
  if (!CrLf(s, at) || at != s.size()) return Fail(error, "bytes after GG");
  g.placed = true;
  return g;
}

}  // namespace zvx::test
