/*
 * Appends command text to a caller's buffer, all or nothing, and checks the texts and names that
 * go into it. The writer's length_ marks the end of what was accepted and moves only when the new
 * text and its NUL fit, so a refused append keeps the earlier part. FieldText is the one test of a
 * quoted field, behind both IsFieldText and QuoteText.
 */
#include "commands/frame.h"

#include <cstdarg>
#include <cstring>

#include "commands/command_format.h"

namespace zvx::commands {

CommandWriter::CommandWriter(char* buffer, std::size_t capacity)
    : buffer_(buffer), capacity_(capacity) {}

bool CommandWriter::Printf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const bool ok = VPrintf(format, args);
  va_end(args);
  return ok;
}

bool CommandWriter::VPrintf(const char* format, std::va_list args) {
  const std::size_t room = capacity_ - length_;
  const int n = FormatCommand(buffer_ + length_, room, format, args);
  // The count excludes the NUL, so equality is a refusal too: with a room of 10, nine characters
  // fit and ten do not.
  if (n < 0 || static_cast<std::size_t>(n) >= room) {
    // The formatter may have stored a cut-off text from here on; the NUL drops it.
    buffer_[length_] = '\0';
    return false;
  }
  length_ += static_cast<std::size_t>(n);
  return true;
}

bool CommandWriter::Append(const char* text) {
  const std::size_t n = std::strlen(text);
  if (n >= capacity_ - length_) return false;
  std::memcpy(buffer_ + length_, text, n + 1);
  length_ += n;
  return true;
}

bool IsFieldText(const char* text) {
  std::string_view field;
  return FieldText(text, &field);
}

bool FieldText(const char* text, std::string_view* field) {
  if (!text) return false;
  // Measured no further than one past the limit.
  *field = std::string_view(text, strnlen(text, kMaxQuotedText + 1));
  // A size of 101 means only that the text is too long, not its real length.
  return field->size() <= kMaxQuotedText && !HasLineBreak(*field);
}

char* QuoteText(const char* text, char* out) {
  std::string_view field;
  if (!FieldText(text, &field)) return nullptr;
  const std::size_t n = field.size();
  out[0] = '"';
  std::memcpy(out + 1, text, n);          // NOLINT(bugprone-not-null-terminated-result): ends below
  // At the limit of 100 characters this fills bytes 101 to 104, the last of kQuotedTextSize.
  std::memcpy(out + 1 + n, "\"\r\n", 4);  // with the NUL
  return out;
}

bool IsValidStoredName(const char* name) {
  if (!name) return false;
  std::size_t measured = std::strlen(name);
  if (measured == 0) measured = 1;
  return measured <= kMaxStoredName;
}

bool HasLineBreak(const char* text) { return text && HasLineBreak(std::string_view(text)); }

// Two scans for one byte each, which the C library makes wide, rather than one
// for either of two.
bool HasLineBreak(std::string_view text) {
  return std::memchr(text.data(), '\r', text.size()) || std::memchr(text.data(), '\n', text.size());
}

}  // namespace zvx::commands
