// The open-retry dialog (template 1001): shown by OpenPort while the port
// cannot be opened; ends by itself after two seconds or on OK (IDOK: try
// again), or with IDCANCEL on Exit.
#pragma once

#include <cstdint>

#include "os/os.h"
#include "watch/windowed_dialog.h"

namespace zvx::watch {

inline constexpr int kRetryTimerId = 1;
inline constexpr std::uint32_t kRetryTimerMs = 2000;

class RetryDialog final : public WindowedDialog {
 public:
  std::intptr_t DoModal();
  bool OnMessage(os::Window w, os::DialogMsg msg, int id) override;
  // Presses Exit while the window is up (from any thread); else nothing.
  void PressExit() const;
};

// The one process-wide open-retry dialog.
RetryDialog& TheRetryDialog();

}  // namespace zvx::watch
