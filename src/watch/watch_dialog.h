// The transfer-watch dialog (template 1000) and the ThreadOpen thread that
// runs it for as long as a connection is open.
#pragma once

#include <atomic>
#include <cstdint>

#include "os/os.h"
#include "watch/windowed_dialog.h"

namespace zvx::watch {

inline constexpr int kWatchTimerId = 1;
inline constexpr std::uint32_t kWatchTimerMs = 100;

class WatchDialog final : public WindowedDialog {
 public:
  // The dialog only signals the two events and, on Cancel, sets the abort
  // flag; it owns none of them.
  WatchDialog(os::Handle readyEvent, os::Handle closedEvent, std::atomic<bool>* abort);

  // Runs the dialog modally on the calling thread; returns its end result.
  std::intptr_t DoModal();

  bool OnMessage(os::Window w, os::DialogMsg msg, int id) override;

 private:
  os::Handle ready_;
  os::Handle closed_;
  std::atomic<bool>* abort_;
};

class ThreadOpen {
 public:
  // The thread runs `dialog` but does not own it.
  explicit ThreadOpen(WatchDialog* dialog);
  ~ThreadOpen();
  ThreadOpen(const ThreadOpen&) = delete;
  ThreadOpen& operator=(const ThreadOpen&) = delete;

  // Creates the thread suspended; false when it cannot be made.
  bool CreateThread();
  // ResumeThread on the thread: the previous suspend count, or 0xFFFFFFFF.
  std::uint32_t Resume();
  // Blocks until the thread has ended.
  void WaitForEnd();

 private:
  static std::uint32_t Run(void* self);
  // Runs the dialog and returns false, so the thread ends with the dialog.
  bool InitInstance();

  WatchDialog* dialog_;
  os::Handle thread_ = os::kInvalidHandle;
};

// What a Cancel from another thread (RequestAbort) needs of the watcher, kept
// apart from the dialog object under one small lock shared with OpenPort and
// ClosePort, so that it never touches a dialog being built or freed.
// OpenPort arms it when it clears the abort flag; ClosePort disarms it.
void ArmWatchTarget(bool armed);
// Presses the watcher's Cancel button: clicks it when the window exists;
// before that, the window presses it itself as soon as it is created.
void PressWatchCancel();

}  // namespace zvx::watch
