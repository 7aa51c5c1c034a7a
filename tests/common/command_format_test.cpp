// The builders' formatter gives exactly what the C library's formatter gives,
// for every conversion it formats itself and at every buffer size.
#include "commands/command_format.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/same_bytes.h"

namespace zvx {
namespace {

struct Both {
  std::string ours, theirs;
  int ourLength, theirLength;
};

__attribute__((format(printf, 2, 3))) Both Format(std::size_t size, const char* format, ...) {
  char ours[256];
  char theirs[256];
  std::memset(ours, '#', sizeof ours);
  std::memset(theirs, '#', sizeof theirs);
  std::va_list args;
  va_start(args, format);
  std::va_list copy;
  va_copy(copy, args);
  const int a = commands::FormatCommand(ours, size, format, args);
  const int b = std::vsnprintf(theirs, size, format, copy);
  va_end(copy);
  va_end(args);
  return {std::string(ours, sizeof ours), std::string(theirs, sizeof theirs), a, b};
}

void ExpectSame(const Both& r) {
  EXPECT_EQ(r.ourLength, r.theirLength);
  EXPECT_SAME_BYTES(r.ours, r.theirs);
}

TEST(CommandFormatTest, SameAsTheCLibraryAtEverySize) {
  const std::uint64_t big = UINT64_MAX;
  for (std::size_t size : {0, 1, 2, 5, 9, 40, 256}) {
    SCOPED_TRACE(size);
    ExpectSame(Format(size, "T%d,%d,%d,%c,%d,%d,%c,", 30, -20, 0, 'A', 1, 24, 'N'));
    ExpectSame(Format(size, "%d %d %i %d", INT_MIN, INT_MAX, 0, -1));
    ExpectSame(Format(size, "%u %u #UM>CP%3u %3u %3u", 0u, UINT_MAX, 1u, 999u, 12345u));
    ExpectSame(Format(size, "GM\"%s\"%llu %lu\r\n", "name", 0ull, 123456789ul));
    ExpectSame(Format(size, "GM\"%s\"%" PRIu64 "\r\n", "", big));
    ExpectSame(Format(size, "%5s|%3c|%ld|%lld", "ab", 'x', LONG_MIN, LLONG_MIN));
    ExpectSame(Format(size, "100%% N\r\n"));
    ExpectSame(Format(size, "plain text"));
    ExpectSame(Format(size, "%c%c", '\0', 'z'));  // a NUL character is stored and counted
    // Formats it leaves to the C library.
    ExpectSame(Format(size, "%05d %x %-4d| %.2s %+d", 42, 255u, 7, "abc", 3));
  }
}

}  // namespace
}  // namespace zvx
