// Serial line settings and time-outs, passed through to the driver.
#include <cstring>

#include "os/win32/windows_headers.h"

namespace zvx::os::win32 {

// The functions below copy these structures byte for byte, so the sizes must agree. Only size is
// checked here: the order and width of the fields must be kept in step by hand.
static_assert(sizeof(DCB) == sizeof(Dcb));
static_assert(sizeof(COMMTIMEOUTS) == sizeof(CommTimeouts));

Err SetupComm(Handle h, std::uint32_t inQueue, std::uint32_t outQueue) {
  return Result(::SetupComm(ToHandle(h), inQueue, outQueue));
}

Err GetCommState(Handle h, Dcb* dcb) {
  DCB d{};
  // The system expects the structure's own size here before the call.
  d.DCBlength = sizeof(d);
  // On failure the caller's block is left untouched.
  if (!::GetCommState(ToHandle(h), &d)) return LastError();
  std::memcpy(dcb, &d, sizeof(d));
  return kErrSuccess;
}

Err SetCommState(Handle h, const Dcb* dcb) {
  // The system call wants a non-const DCB, so it gets a local copy.
  DCB d;
  std::memcpy(&d, dcb, sizeof(d));
  return Result(::SetCommState(ToHandle(h), &d));
}

Err GetCommTimeouts(Handle h, CommTimeouts* t) {
  COMMTIMEOUTS c{};
  if (!::GetCommTimeouts(ToHandle(h), &c)) return LastError();
  std::memcpy(t, &c, sizeof(c));
  return kErrSuccess;
}

Err SetCommTimeouts(Handle h, const CommTimeouts* t) {
  COMMTIMEOUTS c;
  std::memcpy(&c, t, sizeof(c));
  return Result(::SetCommTimeouts(ToHandle(h), &c));
}

// Called for its effect of clearing the line's error state; the error flags and queue counts are
// dropped.
Err ClearCommError(Handle h) {
  DWORD errors = 0;
  COMSTAT stat{};
  return Result(::ClearCommError(ToHandle(h), &errors, &stat));
}

}  // namespace zvx::os::win32
