// The Cancel button of builds without a watch window: a program calls
// RequestAbort from any thread, with exactly the button's effect.
#include "module/state_guard.h"
#include "transport/connection.h"
#include "transport/send.h"
#include "watch/watch_dialog.h"
#include "zvxlab.h"

#if !defined(_WIN32)

extern "C" ZVX_API void ZVX_CALL RequestAbort(void) {
  zvx::module::StateGuard guard;
  // The flag first, so that a send in progress sees it at once; then the
  // click, which sets it again and ends the watcher.
  zvx::transport::RequestAbort();
  if (zvx::watch::WatchDialog* dialog = zvx::watch::CurrentWatchDialog()) {
    if (zvx::os::Window w = dialog->GetWindow()) {
      zvx::os::Api().PostCommand(w, zvx::os::kWatchCancelButtonId);
    }
  }
}

#endif
