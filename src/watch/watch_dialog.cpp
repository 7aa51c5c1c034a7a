#include "watch/watch_dialog.h"

#include <mutex>
#include <new>

namespace zvx::watch {

namespace {

struct WatchTarget {
  std::mutex mutex;
  bool armed = false;          // a connection is being opened or is open
  bool cancelPending = false;  // Cancel pressed before the window existed
  os::Window window = 0;
};

// Never destroyed: RequestAbort may come from any thread at any time.
WatchTarget& Target() {
  alignas(WatchTarget) static unsigned char storage[sizeof(WatchTarget)];
  static auto* target = new (storage) WatchTarget;
  return *target;
}

// Records the new window; true when Cancel was pressed before it existed.
bool WindowCreated(os::Window w) {
  WatchTarget& t = Target();
  std::lock_guard lock(t.mutex);
  if (!t.armed) return false;
  t.window = w;
  const bool pending = t.cancelPending;
  t.cancelPending = false;
  return pending;
}

void WindowGone() {
  WatchTarget& t = Target();
  std::lock_guard lock(t.mutex);
  t.window = 0;
}

}  // namespace

WatchDialog::WatchDialog(os::Handle readyEvent, os::Handle closedEvent, std::atomic<bool>* abort)
    : ready_(readyEvent), closed_(closedEvent), abort_(abort) {}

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
      SetWindow(w);
      if (WindowCreated(w)) return OnMessage(w, os::DialogMsg::kCommand, os::kWatchCancelButtonId);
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
        abort_->store(true);
        api.EndDialog(w, os::kIdOk);
        return true;
      }
      // Esc, and OK (Enter), end it without aborting.
      if (id == os::kIdCancel || id == os::kIdOk) {
        api.EndDialog(w, id);
        return true;
      }
      return false;
    case os::DialogMsg::kNcDestroy:
      SetWindow(0);
      WindowGone();
      api.SetEvent(closed_);
      return true;
  }
  return false;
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

void ArmWatchTarget(bool armed) {
  WatchTarget& t = Target();
  std::lock_guard lock(t.mutex);
  t.armed = armed;
  t.cancelPending = false;
  t.window = 0;
}

void PressWatchCancel() {
  WatchTarget& t = Target();
  std::lock_guard lock(t.mutex);
  if (t.window) {
    os::Api().PostCommand(t.window, os::kWatchCancelButtonId);
  } else if (t.armed) {
    t.cancelPending = true;
  }
}

}  // namespace zvx::watch
