// Plain files, the current directory and memory.
#include <cstring>

#include "os/win32/windows_headers.h"

namespace zvx::os::win32 {

namespace {

struct OpenRule {
  DWORD access;
  DWORD share;
  DWORD disposition;
};

// Indexed by FileMode.
constexpr OpenRule kOpenRules[] = {
    {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING},
    {GENERIC_READ, 0, OPEN_EXISTING},
    {GENERIC_WRITE, 0, CREATE_ALWAYS},
    {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, CREATE_ALWAYS},
};

HANDLE Open(const char* path, const OpenRule& rule) {
  return ::CreateFileA(path, rule.access, rule.share, nullptr, rule.disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// `path` with a suffix that no other caller uses at the same time; null when
// out of memory. Freed with Free.
char* SiblingName(const char* path) {
  static LONG counter = 0;
  char suffix[48];
  const int n =
      wsprintfA(suffix, ".zvx%lu-%ld", ::GetCurrentProcessId(), ::InterlockedIncrement(&counter));
  const std::size_t length = std::strlen(path);
  auto* name = static_cast<char*>(Alloc(length + n + 1));
  if (name) {
    std::memcpy(name, path, length);
    std::memcpy(name + length, suffix, n + 1);
  }
  return name;
}

// Creates a new, empty file under `path`, replacing what stands there. The
// file is made under a fresh name beside it and renamed over `path`: a rename
// replaces a symbolic link or reparse point itself and never writes through
// it (a plain open or delete of the name follows a Unix link under Wine). A
// directory under the name stays and the open fails.
HANDLE CreateFresh(const char* path, const OpenRule& rule) {
  char* fresh = SiblingName(path);
  if (!fresh) {
    ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  // Delete sharing lets the rename below take the file while it is open.
  HANDLE h = ::CreateFileA(fresh, rule.access, rule.share | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE && !::MoveFileExA(fresh, path, MOVEFILE_REPLACE_EXISTING)) {
    const DWORD e = ::GetLastError();
    ::CloseHandle(h);
    ::DeleteFileA(fresh);
    ::SetLastError(e);
    h = INVALID_HANDLE_VALUE;
  }
  Free(fresh);
  return h;
}

// Copies `from` to `to` through a temporary file beside `to`, which then
// replaces `to` by a rename within its own directory: `to` is never missing.
Err CopyOver(const char* from, const char* to) {
  const std::size_t n = std::strlen(to);
  constexpr char kSuffix[] = ".zvxnew";
  auto* temp = static_cast<char*>(Alloc(n + sizeof(kSuffix)));
  if (!temp) return ERROR_NOT_ENOUGH_MEMORY;
  std::memcpy(temp, to, n);
  std::memcpy(temp + n, kSuffix, sizeof(kSuffix));
  Err e = Result(::CopyFileA(from, temp, FALSE));
  if (e == kErrSuccess) {
    HANDLE h = ::CreateFileA(temp, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    e = h != INVALID_HANDLE_VALUE ? Result(::FlushFileBuffers(h)) : LastError();
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
  if (e == kErrSuccess) {
    e = Result(::MoveFileExA(temp, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  }
  if (e == kErrSuccess) {
    ::DeleteFileA(from);
  } else {
    ::DeleteFileA(temp);
  }
  Free(temp);
  return e;
}

}  // namespace

void* Alloc(std::size_t size) { return ::HeapAlloc(::GetProcessHeap(), 0, size); }

void Free(void* p) {
  if (p) ::HeapFree(::GetProcessHeap(), 0, p);
}

Err OpenFile(const char* path, FileMode mode, Handle* out) {
  *out = kInvalidHandle;
  const OpenRule& rule = kOpenRules[static_cast<int>(mode)];
  HANDLE h = mode == FileMode::kCreateReadWrite ? CreateFresh(path, rule) : Open(path, rule);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  *out = FromHandle(h);
  return kErrSuccess;
}

Err ReadFile(Handle h, void* buf, std::uint32_t size, std::uint32_t* read) {
  DWORD n = 0;
  BOOL ok = ::ReadFile(ToHandle(h), buf, size, &n, nullptr);
  *read = n;
  return Result(ok);
}

Err WriteFileSync(Handle h, const void* buf, std::uint32_t size, std::uint32_t* written) {
  DWORD n = 0;
  BOOL ok = ::WriteFile(ToHandle(h), buf, size, &n, nullptr);
  *written = n;
  return Result(ok);
}

Err FlushFile(Handle h) { return Result(::FlushFileBuffers(ToHandle(h))); }

Err DeleteFile(const char* path) { return Result(::DeleteFileA(path)); }

Err ReplaceFile(const char* from, const char* to) {
  if (::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return kErrSuccess;
  }
  const Err e = LastError();
  return e == ERROR_NOT_SAME_DEVICE ? CopyOver(from, to) : e;
}

std::uint32_t GetCurrentDirectory(char* buf, std::uint32_t size) {
  return ::GetCurrentDirectoryA(size, buf);
}

}  // namespace zvx::os::win32
