// A port opened by OpenPort: its target, driven by the classic connection,
// and the serial line state it keeps (serial.cpp).
#pragma once

#include <memory>
#include <string>

#include "os/os.h"
#include "os/posix/ports/target.h"

namespace zvx::os::posix {

struct Port {
  // The watcher's stall clock, one for the process, and the connection's
  // abort flag, which comes with each write (Overlapped::abort): WriteFile
  // points the driver at it before the target writes.
  Driver driver;
  std::unique_ptr<Target> target;
  std::string name;  // the target's value, as the log names it
  // A serial port name whose target is neither a terminal nor a regular file
  // (a TCP connection, a queue, a pipe, a USB printer): its line settings
  // are kept, not applied, so that the port is set up as a line is.
  bool keepsLine = false;
  Dcb line{};
  bool timeoutsSet = false;  // SetCommTimeouts was called; else the device time-outs
  CommTimeouts timeouts{};
  // The process that opened it: a child made by fork shares the target's
  // descriptor, and its close lets go of it without finishing the parent's
  // transfer (no last bytes waited for, no job finished or cancelled).
  std::uint32_t opener = 0;
};

}  // namespace zvx::os::posix
