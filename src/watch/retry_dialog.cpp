#include "watch/retry_dialog.h"

namespace zvx::watch {

std::intptr_t RetryDialog::DoModal() {
  return os::Api().RunModalDialog(os::kRetryDialogTemplate, this);
}

bool RetryDialog::OnMessage(os::Window w, os::DialogMsg msg, int id) {
  const os::OsApi& api = os::Api();
  switch (msg) {
    case os::DialogMsg::kInit:
      SetWindow(w);
      api.SetTimer(w, kRetryTimerId, kRetryTimerMs);
      return true;
    case os::DialogMsg::kTimer:
      api.EndDialog(w, os::kIdOk);  // the timer ends with the window
      return false;
    case os::DialogMsg::kCommand:
      // Exit gives up; OK (Enter) ends the wait at once, and the next attempt follows.
      if (id != os::kIdCancel && id != os::kIdOk) return false;
      api.EndDialog(w, id);
      return true;
    case os::DialogMsg::kNcDestroy:
      SetWindow(0);
      return true;
    case os::DialogMsg::kClose:
    case os::DialogMsg::kUserClose:
      return false;
  }
  return false;
}

void RetryDialog::PressExit() const {
  if (os::Window w = GetWindow()) os::Api().PostCommand(w, os::kIdCancel);
}

RetryDialog& TheRetryDialog() {
  static RetryDialog dialog;
  return dialog;
}

}  // namespace zvx::watch
