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
    error_ = e;
    if (err) *err = e;
    if (e != kErrSuccess || !IsValid(handle_)) {
      handle_ = kInvalidHandle;
      return false;
    }
    return true;
  }
  Err Read(void* buf, std::uint32_t size, std::uint32_t* read) {
    return Keep(Api().ReadFile(handle_, buf, size, read));
  }
  // True when all `size` bytes were read (false at the end of the file or on an error).
  bool ReadAll(void* buf, std::uint32_t size) {
    std::uint32_t got = 0;
    return Read(buf, size, &got) == kErrSuccess && got == size;
  }
  // True when all `size` bytes were written.
  bool WriteAll(const void* buf, std::uint32_t size) {
    std::uint32_t done = 0;
    return Keep(Api().WriteFileSync(handle_, buf, size, &done)) == kErrSuccess && done == size;
  }
  // Copies the rest of this file to `to` inside the system; false when it
  // cannot, or stopped on an error, with both positions past what was copied.
  bool CopyRestTo(File& to) {
    std::uint64_t copied = 0;
    return Api().CopyFileRest(handle_, to.handle_, &copied) == kErrSuccess;
  }
  bool Flush() { return Keep(Api().FlushFile(handle_)) == kErrSuccess; }
  // Back to the first byte.
  bool Rewind() { return Keep(Api().SetFilePointer(handle_, 0)) == kErrSuccess; }
  bool Size(std::uint64_t* size) { return Keep(Api().GetFileSize(handle_, size)) == kErrSuccess; }
  // The error of the last operation that failed since the last open (the
  // open's own when it failed; 0 when none did).
  Err Error() const { return error_; }
  // False when closing reported an error (data may not have reached the disk).
  bool Close() {
    if (!IsValid(handle_)) return true;
    const bool ok = Api().CloseHandle(handle_) == kErrSuccess;
    handle_ = kInvalidHandle;
    return ok;
  }

 private:
  Err Keep(Err e) {
    if (e != kErrSuccess) error_ = e;
    return e;
  }

  Handle handle_ = kInvalidHandle;
  Err error_ = kErrSuccess;
};

}  // namespace zvx::os
