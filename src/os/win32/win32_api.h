// The operations of the win32 back-end; table.cpp gathers them into the table.
#pragma once

#include "os/os.h"

namespace zvx::os::win32 {

// One per row of operations.h: ports.cpp (ports, overlapped writes),
// serial.cpp (serial lines), sync.cpp (handles, events, waits, threads),
// dialogs.cpp (modal dialogs from the module's templates), files.cpp (plain
// files and memory).
#define ZVX_OS_DECLARE(name, result, params, args, fault, contract) result name params;
ZVX_OS_OPERATIONS(ZVX_OS_DECLARE)
#undef ZVX_OS_DECLARE

// The calling thread's last error, never 0 (a failure without one is reported
// as ERROR_GEN_FAILURE).
Err LastError();

}  // namespace zvx::os::win32
