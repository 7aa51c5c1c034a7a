// How many bytes one connection of a printer may take now: its faults
// (stall, close, reset after so many bytes), its pace (slow=, a serial
// line's baud rate) and whether the printer is paused.
#pragma once

#include <chrono>
#include <optional>

#include "emulator/faults.h"

namespace zvx::emulator {

using Clock = std::chrono::steady_clock;

// A token bucket: bytes accrue at a rate, up to a burst of about 20 ms of
// them, so that a paced reader wakes about every 10 ms, never more often.
class TokenBucket {
 public:
  // 0 bytes per second: no limit.
  TokenBucket(long long bytesPerSecond, Clock::time_point now);
  long long Available(Clock::time_point now);
  void Take(long long n) { tokens_ -= static_cast<double>(n); }
  // When a reader should look again: once a 10 ms part has accrued.
  Clock::time_point Next() const;
  bool Limited() const { return rate_ > 0; }

 private:
  double rate_;
  double burst_;
  double tokens_;
  Clock::time_point at_;
};

class Intake {
 public:
  // `lineRate`: bytes per second a serial line carries (0: no line).
  Intake(const Faults& faults, long long lineRate, Clock::time_point now);

  enum class Ending { kNone, kClose, kReset };
  struct Gate {
    long long bytes = 0;                    // may be read now
    std::optional<Clock::time_point> wake;  // when `bytes` is 0: when to ask again
  };

  // What may be read now, at most `most`.
  Gate Allow(long long most, bool paused, Clock::time_point now);
  // Counts `n` bytes read; says whether the connection is to end now.
  Ending Took(long long n, Clock::time_point now);

  long long Received() const { return received_; }
  // Stalled by stall-after (and not yet resumed).
  bool Stalled() const { return stalled_; }
  // Whether the stall ended by resume-after at the last Allow.
  bool TakeResumed();

 private:
  Faults faults_;
  TokenBucket slow_;
  TokenBucket line_;
  long long received_ = 0;
  bool stalled_ = false;
  bool stallOver_ = false;  // a stall happened and ended
  bool resumed_ = false;
  Clock::time_point stalledAt_{};
};

}  // namespace zvx::emulator
