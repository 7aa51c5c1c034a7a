// The logic of a dialog that records its window: set when the dialog starts,
// cleared at its final destruction; read from any thread.
#pragma once

#include <atomic>

#include "os/os.h"

namespace zvx::watch {

class WindowedDialog : public os::DialogLogic {
 public:
  // The dialog's window while it exists, else 0.
  os::Window GetWindow() const { return window_.load(); }
  // A window is recorded and the system still has it.
  bool WindowExists() const {
    const os::Window w = window_.load();
    return w != 0 && os::Api().IsWindow(w);
  }

 protected:
  void SetWindow(os::Window w) { window_.store(w); }

 private:
  std::atomic<os::Window> window_{0};
};

}  // namespace zvx::watch
