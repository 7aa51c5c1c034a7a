// Presses Cancel at an exact moment: the table it installs sets the abort
// flag inside the nth write from now on, as a user's click during that write
// would. That write still goes out, in full or, when `partial` >= 0, only its
// first `partial` bytes (a serial write ending at its time-out). Everything
// else is the native table.
#pragma once

#include <cstdint>

#include "os/os.h"
#include "transport/send.h"

namespace zvx::test {

class CancelDuringWrite {
 public:
  explicit CancelDuringWrite(int nth, int partial = -1) {
    Nth() = nth;
    Partial() = partial;
    Calls() = 0;
    table_ = os::NativeApi();
    table_.WriteFile = &Write;
    os::InstallApi(&table_);
  }
  ~CancelDuringWrite() { os::InstallApi(nullptr); }
  CancelDuringWrite(const CancelDuringWrite&) = delete;
  CancelDuringWrite& operator=(const CancelDuringWrite&) = delete;

  // Writes made since it was installed.
  static int Writes() { return Calls(); }

 private:
  static int& Nth() {
    static int n = 0;
    return n;
  }
  static int& Partial() {
    static int n = -1;
    return n;
  }
  static int& Calls() {
    static int n = 0;
    return n;
  }
  static os::Err Write(os::Handle h, const void* data, std::uint32_t size, std::uint32_t* written,
                       os::Overlapped* ov) {
    if (++Calls() == Nth()) {
      transport::RequestAbort();
      if (Partial() >= 0 && static_cast<std::uint32_t>(Partial()) < size) size = Partial();
    }
    return os::NativeApi().WriteFile(h, data, size, written, ov);
  }

  os::OsApi table_{};
};

}  // namespace zvx::test
