// Ctrl-C as the Cancel button: while a CancelOnInterrupt lives, SIGINT calls
// RequestAbort, so a send in progress ends within moments with what went out
// counted; Interrupted() then says so.
#pragma once

#include <signal.h>

#include <thread>

namespace zvx::tool {

// The exit status of a send that Ctrl-C ended, as a shell gives one that SIGINT ended.
inline constexpr int kInterrupted = 130;

// Whether Ctrl-C was pressed since the tool started.
bool Interrupted();

// SIGINT taken by a thread of its own (sigwait) rather than a handler, so that
// RequestAbort runs as an ordinary call. Made before the port opens: the
// library's threads inherit the blocked mask.
class CancelOnInterrupt {
 public:
  CancelOnInterrupt();
  ~CancelOnInterrupt();
  CancelOnInterrupt(const CancelOnInterrupt&) = delete;
  CancelOnInterrupt& operator=(const CancelOnInterrupt&) = delete;

 private:
  sigset_t set_{};
  sigset_t old_{};
  std::thread thread_;
};

}  // namespace zvx::tool
