#include "watch/watch_dialog.h"

#include "transport/connection.h"
#include "transport/send.h"

namespace zvx::watch {

WatchDialog::WatchDialog(os::Handle readyEvent, os::Handle closedEvent)
    : ready_(readyEvent), closed_(closedEvent) {}

std::intptr_t WatchDialog::DoModal() {
  std::intptr_t result = os::Api().RunModalDialog(os::kWatchDialogTemplate, this);
  // A window that could not be created sends no final destruction; the closed
  // event is set all the same, so that OpenPort does not wait without end.
  if (result == -1) os::Api().SetEvent(closed_);
  return result;
}

bool WatchDialog::OnMessage(os::Window w, os::DialogMsg msg, int id) {
  const os::OsApi& api = os::Api();
  switch (msg) {
    case os::DialogMsg::kInit:
      window_.store(w);
      api.SetTimer(w, kWatchTimerId, kWatchTimerMs);
      return true;
    case os::DialogMsg::kTimer:
      api.SetEvent(ready_);
      api.KillTimer(w, id);
      return false;  // default processing follows
    case os::DialogMsg::kClose:
    case os::DialogMsg::kUserClose:
      api.EndDialog(w, os::kIdOk);
      return true;
    case os::DialogMsg::kCommand:
      if (id == os::kWatchCancelButtonId) {
        transport::RequestAbort();
        api.EndDialog(w, os::kIdOk);
        return true;
      }
      if (id == os::kIdCancel) {  // Esc: ends without aborting
        api.EndDialog(w, os::kIdCancel);
        return true;
      }
      return false;
    case os::DialogMsg::kNcDestroy:
      window_.store(0);
      api.SetEvent(closed_);
      return true;
  }
  return false;
}

bool WatchDialog::WindowExists() const {
  os::Window w = window_.load();
  return w != 0 && os::Api().IsWindow(w);
}

ThreadOpen::ThreadOpen(WatchDialog* dialog) : dialog_(dialog) {}

ThreadOpen::~ThreadOpen() {
  if (os::IsValid(thread_)) os::Api().CloseHandle(thread_);
}

bool ThreadOpen::CreateThread() {
  return os::Api().CreateThread(&ThreadOpen::Run, this, &thread_) == os::kErrSuccess &&
         os::IsValid(thread_);
}

std::uint32_t ThreadOpen::Resume() { return os::Api().ResumeThread(thread_); }

void ThreadOpen::WaitForEnd() { os::Api().WaitForSingleObject(thread_, os::kInfinite); }

std::uint32_t ThreadOpen::Run(void* self) {
  static_cast<ThreadOpen*>(self)->InitInstance();
  return 0;
}

bool ThreadOpen::InitInstance() {
  dialog_->DoModal();
  return false;
}

WatchDialog* CurrentWatchDialog() { return transport::Conn().dialog; }

}  // namespace zvx::watch
