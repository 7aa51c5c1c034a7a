// An open file owned for the length of one call: closed on every path out.
#pragma once

#include <cstdint>

#include "os/os.h"

namespace zvx::os {

class File {
 public:
  File() = default;
  ~File() { Close(); }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // False when the file cannot be opened (a null path included); `err`
  // receives the reason.
  bool Open(const char* path, FileMode mode, Err* err = nullptr) {
    Close();
    const Err e = path ? Api().OpenFile(path, mode, &handle_) : kErrInvalidParameter;
    if (err) *err = e;
    if (e != kErrSuccess || !IsValid(handle_)) {
      handle_ = kInvalidHandle;
      return false;
    }
    return true;
  }
  Err Read(void* buf, std::uint32_t size, std::uint32_t* read) {
    return Api().ReadFile(handle_, buf, size, read);
  }
  // True when all `size` bytes were read (false at the end of the file or on an error).
  bool ReadAll(void* buf, std::uint32_t size) {
    std::uint32_t got = 0;
    return Read(buf, size, &got) == kErrSuccess && got == size;
  }
  // True when all `size` bytes were written.
  bool WriteAll(const void* buf, std::uint32_t size) {
    std::uint32_t done = 0;
    return Api().WriteFileSync(handle_, buf, size, &done) == kErrSuccess && done == size;
  }
  // Copies the rest of this file to `to` inside the system; false when it
  // cannot, or stopped on an error, with both positions past what was copied.
  bool CopyRestTo(File& to) {
    std::uint64_t copied = 0;
    return Api().CopyFileRest(handle_, to.handle_, &copied) == kErrSuccess;
  }
  bool Flush() { return Api().FlushFile(handle_) == kErrSuccess; }
  // Back to the first byte.
  bool Rewind() { return Api().SetFilePointer(handle_, 0) == kErrSuccess; }
  bool Size(std::uint64_t* size) { return Api().GetFileSize(handle_, size) == kErrSuccess; }
  // False when closing reported an error (data may not have reached the disk).
  bool Close() {
    if (!IsValid(handle_)) return true;
    const bool ok = Api().CloseHandle(handle_) == kErrSuccess;
    handle_ = kInvalidHandle;
    return ok;
  }

 private:
  Handle handle_ = kInvalidHandle;
};

}  // namespace zvx::os
