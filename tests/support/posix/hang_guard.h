// A test of a call that must end by itself: if the scope still runs after
// its limit, the guard presses Cancel (RequestAbort), so that the test fails
// on Pressed() instead of hanging.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "zvxlab.h"

namespace zvx::test {

class HangGuard {
 public:
  explicit HangGuard(std::chrono::seconds limit = std::chrono::seconds(20))
      : thread_([this, limit] {
          std::unique_lock lock(mutex_);
          if (!cv_.wait_for(lock, limit, [this] { return done_; })) {
            pressed_ = true;
            RequestAbort();
          }
        }) {}
  ~HangGuard() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  HangGuard(const HangGuard&) = delete;
  HangGuard& operator=(const HangGuard&) = delete;

  // Whether the call was still running at the limit.
  bool Pressed() {
    std::lock_guard lock(mutex_);
    return pressed_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool done_ = false;
  bool pressed_ = false;
  std::thread thread_;
};

}  // namespace zvx::test
