// Plain files, the current directory and memory.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "os/call_note.h"
#include "os/win32/windows_headers.h"

namespace zvx::os::win32 {

namespace {

struct OpenRule {
  DWORD access;
  DWORD share;
  DWORD disposition;
  bool pipes;  // a pipe may be read as well as a file on disk
};

// Indexed by FileMode.
constexpr OpenRule kOpenRules[] = {
    {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, false},
    {GENERIC_READ, 0, OPEN_EXISTING, false},
    {GENERIC_WRITE, 0, CREATE_ALWAYS, false},
    // Others may read it: a copy across file systems reads it by name while
    // it is held.
    {GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, false},
    {GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW, false},
    {GENERIC_READ, 0, OPEN_EXISTING, true},
};

HANDLE Open(const char* path, const OpenRule& rule) {
  HANDLE h = ::CreateFileA(path, rule.access, rule.share, nullptr, rule.disposition,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  // What is read must be a file on disk (or a pipe, where the mode takes
  // one): a device is refused.
  const auto type = h != INVALID_HANDLE_VALUE ? ::GetFileType(h) : FILE_TYPE_UNKNOWN;
  if (h != INVALID_HANDLE_VALUE && rule.disposition == OPEN_EXISTING && type != FILE_TYPE_DISK &&
      !(rule.pipes && type == FILE_TYPE_PIPE)) {
    ::CloseHandle(h);
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

// A name beside `path` (same directory) that no other caller is likely to
// use at the same time, as long as `path`'s own file name (at least 6
// characters), so that every path that fits MAX_PATH has a sibling that
// fits too; null when out of memory. Freed with Free.
char* SiblingName(const char* path) {
  static LONG counter = 0;
  const std::size_t length = std::strlen(path);
  std::size_t base = length;
  while (base > 0 && path[base - 1] != '\\' && path[base - 1] != '/' && path[base - 1] != ':') {
    --base;
  }
  const std::size_t digits = std::max<std::size_t>(length - base, 6) - 2;
  auto* name = static_cast<char*>(Alloc(base + 2 + digits + 1));
  if (!name) return nullptr;
  std::memcpy(name, path, base);
  char* at = name + base;
  *at++ = 'z';
  *at++ = 'v';
  // The process id spread over every digit, plus a counter.
  unsigned long long unique = ::GetCurrentProcessId() * 0x9E3779B97F4A7C15ull +
                              static_cast<unsigned long>(::InterlockedIncrement(&counter));
  for (std::size_t i = 0; i < digits; ++i, unique >>= 4) at[i] = "0123456789abcdef"[unique & 15];
  at[digits] = 0;
  return name;
}

// Calls `make(sibling)` with fresh sibling names of `path` until it succeeds
// or fails for another reason than a name already taken; the name it
// succeeded with is returned (Free it), else null with the last error set.
template <class Make>
char* WithSibling(const char* path, Make&& make) {
  constexpr int kAttempts = 16;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    char* fresh = SiblingName(path);
    if (!fresh) {
      ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    if (make(fresh)) return fresh;
    const DWORD e = ::GetLastError();
    Free(fresh);
    ::SetLastError(e);
    if (e != ERROR_FILE_EXISTS && e != ERROR_ALREADY_EXISTS) return nullptr;
  }
  return nullptr;
}

// Creates a new, empty file under `path`, replacing what stands there. The
// file is made under a fresh name beside it and renamed over `path`: a rename
// replaces a symbolic link, a hard link or a reparse point itself and never
// writes through it (a plain open or delete of the name follows a Unix link
// under Wine). A directory under the name stays and the open fails.
HANDLE CreateFresh(const char* path, const OpenRule& rule) {
  HANDLE h = INVALID_HANDLE_VALUE;
  char* fresh = WithSibling(path, [&](const char* name) {
    // Delete sharing lets the rename below (and the caller's own rename of
    // the file later) take the file while it is open.
    h = ::CreateFileA(name, rule.access, rule.share | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    return h != INVALID_HANDLE_VALUE;
  });
  if (!fresh) return INVALID_HANDLE_VALUE;
  if (!::MoveFileExA(fresh, path, MOVEFILE_REPLACE_EXISTING)) {
    const DWORD e = ::GetLastError();
    ::CloseHandle(h);
    ::DeleteFileA(fresh);
    ::SetLastError(e);
    h = INVALID_HANDLE_VALUE;
  }
  Free(fresh);
  return h;
}

// Copies `from` to `to` through a new file of a name of its own beside `to`
// (nothing standing there is overwritten), which then replaces `to` by a
// rename within its own directory: `to` is never missing.
Err CopyOver(const char* from, const char* to) {
  char* temp = WithSibling(to, [from](const char* name) { return ::CopyFileA(from, name, TRUE); });
  if (!temp) return LastError();
  HANDLE h = ::CreateFileA(temp, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  Err e = h != INVALID_HANDLE_VALUE ? Result(::FlushFileBuffers(h)) : LastError();
  if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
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
  // A pipe whose writer has closed it is at its end.
  if (!ok && ::GetLastError() == ERROR_BROKEN_PIPE) return kErrSuccess;
  return Result(ok);
}

Err WriteFileSync(Handle h, const void* buf, std::uint32_t size, std::uint32_t* written) {
  DWORD n = 0;
  BOOL ok = ::WriteFile(ToHandle(h), buf, size, &n, nullptr);
  *written = n;
  return Result(ok);
}

Err FlushFile(Handle h) { return Result(::FlushFileBuffers(ToHandle(h))); }

// The system has no copy between two open handles: the caller copies through
// a buffer.
Err CopyFileRest(Handle, Handle, std::uint64_t* copied) {
  *copied = 0;
  return ERROR_INVALID_FUNCTION;
}

Err SetFilePointer(Handle h, std::uint64_t offset) {
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(offset);
  return Result(::SetFilePointerEx(ToHandle(h), at, nullptr, FILE_BEGIN));
}

Err DeleteFile(const char* path) { return Result(::DeleteFileA(path)); }

// No failure log on Windows; the call's note keeps the number.
void ReportFailure(const char*, const char* path, Err err) {
  char why[32];
  std::snprintf(why, sizeof why, "system error %lu", static_cast<unsigned long>(err));
  ThisCall().NoteFailure(path, why);
}

Err ReplaceFile(const char* from, const char* to) {
  // A read-only job stays as it is (Windows refuses the rename over it;
  // Wine would replace it).
  const DWORD attributes = ::GetFileAttributesA(to);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    return ERROR_ACCESS_DENIED;
  }
  if (::MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return kErrSuccess;
  }
  // A target that is read-only, a directory or held by another opener stays;
  // for any other failure (another device; Wine's rename across devices may
  // name no reason at all) a copy beside the target is renamed over it.
  switch (const Err e = LastError()) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return e;
    default:
      return CopyOver(from, to);
  }
}

std::uint32_t GetCurrentDirectory(char* buf, std::uint32_t size) {
  return ::GetCurrentDirectoryA(size, buf);
}

}  // namespace zvx::os::win32
