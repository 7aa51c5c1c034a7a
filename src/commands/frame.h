// The command writer the builders format into, their codes, and the checks
// of texts and names they share (QuoteText, the stored-name rule). The frame
// that runs them is commands/sink.h's RunFrame.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "commands/printer_limits.h"

namespace zvx::commands {

// Room for a quoted text field: the text, two quotes, CR LF and the NUL.
inline constexpr std::size_t kQuotedTextSize = kMaxQuotedText + 5;

// Formats a command into the command buffer, never past its end.
class CommandWriter {
 public:
  CommandWriter(char* buffer, std::size_t capacity);
  // Appends formatted text; false (and nothing kept) when it would not fit.
  bool Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool VPrintf(const char* format, std::va_list args) __attribute__((format(printf, 2, 0)));
  bool Append(const char* text);
  // Appends the parts in turn, each an int (in decimal, as %d), a char or a
  // text; false (and nothing kept) when they would not fit at their longest
  // (an int of 11 characters). The fixed fields of the busiest builders,
  // without parsing a format and with one test of the room.
  template <class... Parts>
  bool Add(const Parts&... parts) {
    if ((Longest(parts) + ... + std::size_t{0}) >= capacity_ - length_) return false;
    (Put(parts), ...);
    buffer_[length_] = '\0';
    return true;
  }
  std::size_t Length() const { return length_; }

 private:
  static constexpr std::size_t Longest(int) { return 11; }
  static constexpr std::size_t Longest(char) { return 1; }
  static constexpr std::size_t Longest(std::string_view text) { return text.size(); }
  template <std::size_t N>
  static constexpr std::size_t Longest(const char (&)[N]) {
    return N - 1;
  }

  // Inline, so that the copies of the literals have their sizes known; the
  // room was tested by Add.
  void Put(std::string_view text) {
    std::memcpy(buffer_ + length_, text.data(), text.size());
    length_ += text.size();
  }
  template <std::size_t N>
  void Put(const char (&text)[N]) {
    Put(std::string_view(text, N - 1));
  }
  void Put(char c) { buffer_[length_++] = c; }
  void Put(int value) {
    // The magnitude as unsigned, so that the most negative int has one too.
    unsigned magnitude =
        value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    std::size_t n = value < 0 ? 2 : 1;
    for (unsigned rest = magnitude / 10; rest != 0; rest /= 10) ++n;
    char* p = buffer_ + length_ + n;
    do {
      *--p = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    length_ += n;
  }

  char* buffer_;
  std::size_t capacity_;  // including the terminating NUL
  std::size_t length_ = 0;
};

struct FrameCodes {
  int closed;  // no port open (not recorded)
  int send;    // the send failed (recorded)
};

// A text that fits one quoted field: present, at most 100 characters, and
// without a CR or LF (which would start a new command line).
bool IsFieldText(const char* text);
// As IsFieldText, also giving the text as `field`.
bool FieldText(const char* text, std::string_view* field);

// Writes `"text"\r\n` into `out` (at least kQuotedTextSize bytes) and returns
// `out`; null when the text is not an IsFieldText.
char* QuoteText(const char* text, char* out);

// The names of stored forms and graphics: at most 16 characters (the empty
// name passes).
bool IsValidStoredName(const char* name);

// True when `text` holds a CR or LF, which would start a new command line.
bool HasLineBreak(const char* text);
bool HasLineBreak(std::string_view text);

}  // namespace zvx::commands
