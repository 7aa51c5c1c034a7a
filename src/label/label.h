// A label in memory: the bytes of the commands appended to it, in one
// growing buffer, and the command area its builders format into.
#pragma once

#include <cstddef>

#include "transport/connection.h"

struct zvx_label {  // NOLINT(readability-identifier-naming): the C name of zvx.h
  unsigned char* bytes = nullptr;
  std::size_t size = 0;
  std::size_t capacity = 0;
  // One command's room, as the classic command buffer, NUL included.
  char command[zvx::transport::kBufferSize + 1];
};

namespace zvx::label {

// Makes room for `more` bytes past the end; false when memory runs out.
bool Reserve(zvx_label& label, std::size_t more);
// Appends `n` bytes; false (nothing kept) when memory runs out.
bool Append(zvx_label& label, const void* data, std::size_t n);

}  // namespace zvx::label
