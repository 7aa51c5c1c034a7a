// Presses Cancel at an exact moment: the nth write from now on sets the abort
// flag, as a user's click during that write would. That write still goes out,
// in full or, when `partial` >= 0, only its first `partial` bytes (a serial
// write ending at its time-out).
#pragma once

#include "fault/fault.h"
#include "transport/send.h"

namespace zvx::test {

// What a send of `size` bytes cancelled part-way returns: minus the bytes that
// went out, or -1020 when none did.
inline bool IsCancelResult(int result, int size = 10240) {
  return result == -1020 || (result < 0 && result > -size);
}

inline void CancelDuringWrite(os::FaultInjector& faults, int nth, int partial = -1) {
  faults.Inject(os::Op::kWriteFile, nth, {.err = os::kErrSuccess, .value = partial, .hook = [] {
                                            transport::RequestAbort();
                                          }});
}

}  // namespace zvx::test
