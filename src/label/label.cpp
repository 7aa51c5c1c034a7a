// The label object of zvx.h: made, emptied, read and freed, and the raw bytes
// and whole files appended to it unchanged.
#include "label/label.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "os/file.h"
#include "zvx.h"
#include "zvxlab_codes.h"

namespace zvx::label {

bool Reserve(zvx_label& label, std::size_t more) {
  if (more <= label.capacity - label.size) return true;
  // Keeps size + more within half of SIZE_MAX, so the doubling below cannot overflow.
  if (more > SIZE_MAX / 2 - label.size) return false;
  // With capacity 256, size 200 and more 400, the room grows from 56 to 312 to 824, ending at
  // capacity 1024.
  std::size_t capacity = label.capacity ? label.capacity : 256;
  while (capacity - label.size < more) capacity *= 2;
  // Held apart until checked: when realloc fails, the old block is still valid and still the
  // label's.
  auto* grown = static_cast<unsigned char*>(std::realloc(label.bytes, capacity));
  if (!grown) return false;
  label.bytes = grown;
  label.capacity = capacity;
  return true;
}

// `data` must not point into the label's own bytes, since growing may move them.
bool Append(zvx_label& label, const void* data, std::size_t n) {
  if (n == 0) return true;
  if (!Reserve(label, n)) return false;
  std::memcpy(label.bytes + label.size, data, n);
  label.size += n;
  return true;
}

}  // namespace zvx::label

using namespace zvx;

extern "C" {

ZVX_PUBLIC zvx_label* ZVX_CDECL zvx_label_new(void) { return new (std::nothrow) zvx_label; }

ZVX_PUBLIC void ZVX_CDECL zvx_label_free(zvx_label* label) {
  if (!label) return;
  std::free(label->bytes);
  delete label;
}

// The pointer stays the label's and holds only until an append moves the buffer or the label is
// freed.
ZVX_PUBLIC const unsigned char* ZVX_CDECL zvx_label_data(const zvx_label* label, size_t* size) {
  const bool empty = !label || label->size == 0;
  if (size) *size = empty ? 0 : label->size;
  return empty ? nullptr : label->bytes;
}

// Keeps the buffer and its capacity for the next appends.
ZVX_PUBLIC void ZVX_CDECL zvx_label_clear(zvx_label* label) {
  if (label) label->size = 0;
}

ZVX_PUBLIC int ZVX_CDECL zvx_label_raw(zvx_label* label, const void* data, size_t size) {
  // As Pulse: at most one command buffer's bytes, and bytes present.
  if (!label || size > static_cast<std::size_t>(transport::kBufferSize) || (size > 0 && !data))
    return ZVX_E_TOO_LONG_OR_NO_JOB_MARKER;
  return label::Append(*label, data, size) ? 0 : ZVX_E_TOO_LONG_OR_NO_JOB_MARKER;
}

ZVX_PUBLIC int ZVX_CDECL zvx_label_file(zvx_label* label, const char* path) {
  if (!label) return ZVX_E_TOO_LONG_OR_NO_JOB_MARKER;
  os::File file;
  if (!file.Open(path, os::FileMode::kReadStream)) return ZVX_E_FILE_NOT_OPENED;
  const std::size_t start = label->size;
  for (;;) {
    std::uint32_t got = 0;
    // Each block is read straight into the spare room past the end, and counts as content only
    // once size moves over it. Running out of memory gives the same code as a failed read.
    if (!label::Reserve(*label, transport::kBufferSize) ||
        file.Read(label->bytes + label->size, transport::kBufferSize, &got) != os::kErrSuccess) {
      label->size = start;  // a file is appended whole or not at all
      return ZVX_E_FILE_READ;
    }
    if (got == 0) return 0;
    label->size += got;
  }
}

}  // extern "C"
