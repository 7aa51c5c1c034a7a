// The Cancel button of builds without a watch window: a program calls
// RequestAbort from any thread, with exactly the button's effect. It takes
// neither the library's lock (it must reach a call that holds it) nor
// anything of the dialog object.
#include "transport/send.h"
#include "watch/retry_dialog.h"
#include "watch/watch_dialog.h"
#include "zvxlab.h"

#if !defined(_WIN32)

extern "C" ZVX_API void ZVX_CALL RequestAbort(void) {
  // The flag first, so that a send in progress sees it at once; then the
  // click, which sets it again and ends the watcher.
  zvx::transport::RequestAbort();
  zvx::watch::PressWatchCancel();
  // While OpenPort waits to retry a port, Cancel is its Exit button.
  zvx::watch::TheRetryDialog().PressExit();
}

#endif
