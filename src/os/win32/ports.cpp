// Ports and the capture file: opening, overlapped device writes and plain
// sequential writes to the capture file.
#include <cstring>

#include "os/win32/windows_headers.h"

namespace zvx::os::win32 {

namespace {

static_assert(sizeof(OVERLAPPED) <= sizeof(Overlapped::native));
static_assert(alignof(OVERLAPPED) <= 8);  // `native` is aligned to 8

// Serial ports are opened for reading too: Wine refuses the comm state calls
// on a handle opened for writing only.
DWORD AccessFor(const char* name) {
  return std::strncmp(name, "COM", 3) == 0 ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
}

// The system record kept inside `ov`.
OVERLAPPED* Native(Overlapped* ov) { return reinterpret_cast<OVERLAPPED*>(ov->native); }

// Starts a fresh system record with the done event before each device write.
OVERLAPPED* Prepare(Overlapped* ov) {
  OVERLAPPED* n = Native(ov);
  std::memset(n, 0, sizeof(*n));
  n->hEvent = ToHandle(ov->hEvent);
  return n;
}

}  // namespace

Err LastError() {
  DWORD e = ::GetLastError();
  return e != 0 ? e : ERROR_GEN_FAILURE;
}

// The numbers os.h gives the errors it names are the system's.
#define ZVX_OS_ERROR_CHECK(name, number, windows) static_assert(name == windows, #name);
ZVX_OS_ERRORS(ZVX_OS_ERROR_CHECK)
#undef ZVX_OS_ERROR_CHECK

// Devices are opened overlapped, so that a write waits within the port's
// time-out. The capture file is emptied and opened with no sharing, so no
// other handle can write it: a plain sequential handle keeps its position at
// the end, as an append-only one would, at a fraction of the cost of an
// append under Wine. It is synchronous: a write to a disk file completes at
// once, and a plain write costs the fewest system round trips.
Err OpenPort(const char* name, Disposition disp, Handle* out) {
  *out = kInvalidHandle;
  const bool capture = disp == Disposition::kCreateAlways;
  const DWORD access = capture ? GENERIC_WRITE | FILE_READ_ATTRIBUTES : AccessFor(name);
  const DWORD how = capture ? CREATE_ALWAYS : OPEN_EXISTING;
  HANDLE h =
      ::CreateFileA(name, access, 0, nullptr, how, capture ? 0 : FILE_FLAG_OVERLAPPED, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  *out = FromHandle(h);
  return kErrSuccess;
}

Err WriteFile(Handle h, const void* data, std::uint32_t size, std::uint32_t* written,
              Overlapped* ov) {
  DWORD n = 0;
  BOOL ok = ::WriteFile(ToHandle(h), data, size, &n, IsValid(ov->hEvent) ? Prepare(ov) : nullptr);
  *written = n;
  return Result(ok);
}

Err GetOverlappedResult(Handle h, Overlapped* ov, std::uint32_t* transferred, bool wait) {
  DWORD n = 0;
  BOOL ok = ::GetOverlappedResult(ToHandle(h), Native(ov), &n, wait ? TRUE : FALSE);
  *transferred = n;
  return Result(ok);
}

Err GetFileSize(Handle h, std::uint64_t* size) {
  LARGE_INTEGER s{};
  BOOL ok = ::GetFileSizeEx(ToHandle(h), &s);
  *size = ok ? static_cast<std::uint64_t>(s.QuadPart) : 0;
  return Result(ok);
}

}  // namespace zvx::os::win32
