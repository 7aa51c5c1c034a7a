// The posix back-end's operations, one per row of operations.h, and what its
// files share besides.
#pragma once

#include "os/os.h"

namespace zvx::os::posix {

#define ZVX_OS_DECLARE(name, result, params, args, fault, contract) result name params;
ZVX_OS_OPERATIONS(ZVX_OS_DECLARE)
#undef ZVX_OS_DECLARE

struct ThreadObject;

// sync.cpp: ends or discards the thread of a handle being closed.
void CloseThread(ThreadObject* t);

// dialogs.cpp: the watcher's stall clock, run by the writes of a stream
// port: it starts when a write begins with the clock stopped, restarts at
// every byte taken, and stops when a write has put out everything or was
// cancelled.
void TransferBegins();
void TransferProgress();
void TransferEnds();
// The stall limit in seconds when the watcher pressed Cancel because the
// transfer took no byte for that long, else 0.
long StalledAfter();
// A port opened: the next failed open starts a new series of retry prompts.
void EndRetrySeries();

}  // namespace zvx::os::posix
