// The formatter of the builders' commands: printf's conversions as the
// builders use them, without the cost of the C library's formatter, which is
// more than that of writing a short command.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace zvx::commands {

// As vsnprintf: writes at most `size` bytes with the NUL and returns the
// length the whole text needs. %d, %i, %u, %c, %s and %% (with a field width
// and the l, ll or I64 length) are formatted here; a format with anything
// else goes to vsnprintf whole.
int FormatCommand(char* out, std::size_t size, const char* format, std::va_list args);

}  // namespace zvx::commands
