#include "commands/command_format.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace zvx::commands {

namespace {

// Where the text goes: bytes past the room are counted, not stored.
struct Sink {
  char* out;
  std::size_t size;
  std::size_t length = 0;

  void Put(char c) {
    if (length + 1 < size) out[length] = c;
    ++length;
  }
  void Put(const char* text, std::size_t n) {
    if (length + 1 < size) {
      const std::size_t room = size - 1 - length;
      std::memcpy(out + length, text, n < room ? n : room);
    }
    length += n;
  }
  // A field of at least `width` characters, the text on its right.
  void Field(const char* text, std::size_t n, std::size_t width) {
    for (; width > n; --width) Put(' ');
    if (n <= 4) {
      for (std::size_t i = 0; i < n; ++i) Put(text[i]);
    } else {
      Put(text, n);
    }
  }
  void End() {
    if (size > 0) out[length < size ? length : size - 1] = '\0';
  }
};

enum class Length { kInt, kLong, kLongLong };

// The digits of `value`, with a minus sign when `negative`, ending at `end`.
char* Digits(std::uint64_t value, bool negative, char* end) {
  char* p = end;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  if (negative) *--p = '-';
  return p;
}

// The argument of the length given. The branches read distinct types, which
// the clone check does not tell apart.
// NOLINTBEGIN(bugprone-branch-clone)
std::int64_t SignedArg(Length length, std::va_list* args) {
  switch (length) {
    case Length::kLong:
      return va_arg(*args, long);
    case Length::kLongLong:
      return va_arg(*args, long long);
    default:
      return va_arg(*args, int);
  }
}

std::uint64_t UnsignedArg(Length length, std::va_list* args) {
  switch (length) {
    case Length::kLong:
      return va_arg(*args, unsigned long);
    case Length::kLongLong:
      return va_arg(*args, unsigned long long);
    default:
      return va_arg(*args, unsigned);
  }
}
// NOLINTEND(bugprone-branch-clone)

// Formats all of `format`; false at the first conversion it does not know.
bool FormatKnown(Sink& sink, const char* format, std::va_list* args) {
  for (const char* p = format; *p;) {
    if (*p != '%') {
      sink.Put(*p++);
      continue;
    }
    ++p;
    std::size_t width = 0;
    if (*p == '0') return false;  // zero padding
    for (; *p >= '0' && *p <= '9'; ++p) width = width * 10 + static_cast<std::size_t>(*p - '0');
    Length length = Length::kInt;
    if (p[0] == 'l' && p[1] == 'l') {
      length = Length::kLongLong, p += 2;
    } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      length = Length::kLongLong, p += 3;
    } else if (*p == 'l') {
      length = Length::kLong, ++p;
    }
    char digits[24];
    char* end = digits + sizeof digits;
    switch (*p++) {
      case 'd':
      case 'i': {
        const std::int64_t v = SignedArg(length, args);
        const std::uint64_t magnitude =
            v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
        const char* text = Digits(magnitude, v < 0, end);
        sink.Field(text, static_cast<std::size_t>(end - text), width);
        break;
      }
      case 'u': {
        const char* text = Digits(UnsignedArg(length, args), false, end);
        sink.Field(text, static_cast<std::size_t>(end - text), width);
        break;
      }
      case 'c': {
        if (length != Length::kInt) return false;
        const char c = static_cast<char>(va_arg(*args, int));
        sink.Field(&c, 1, width);
        break;
      }
      case 's': {
        if (length != Length::kInt) return false;
        const char* text = va_arg(*args, const char*);
        if (!text) return false;  // the C library's own text for a null
        sink.Field(text, std::strlen(text), width);
        break;
      }
      case '%':
        if (width != 0 || length != Length::kInt) return false;
        sink.Put('%');
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

int FormatCommand(char* out, std::size_t size, const char* format, std::va_list args) {
  std::va_list known;
  va_copy(known, args);
  Sink sink{out, size};
  const bool formatted = FormatKnown(sink, format, &known);
  va_end(known);
  if (!formatted) return std::vsnprintf(out, size, format, args);
  sink.End();
  return static_cast<int>(sink.length);
}

}  // namespace zvx::commands
