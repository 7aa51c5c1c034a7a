/*
 * Paces one connection's reading and plays its byte-count faults. The caller asks Allow, reads no
 * more than the gate's bytes, then reports the count to Took, which charges both buckets and
 * starts a stall or names an ending. Allow cuts each read at the next fault's byte because Took
 * tests for equality: a larger read would step over the fault.
 */
#include "emulator/intake.h"

#include <algorithm>
#include <cmath>

namespace zvx::emulator {

// The bucket starts full. At 960 bytes per second the burst is 19.2; at 10 it would be 0.2, so the
// floor of 1 lets a whole byte accrue.
TokenBucket::TokenBucket(long long bytesPerSecond, Clock::time_point now)
    : rate_(static_cast<double>(std::max(0LL, bytesPerSecond))),
      burst_(std::max(1.0, rate_ / 50)),
      tokens_(burst_),
      at_(now) {}

// Returns -1 for no limit. Only whole bytes are offered; the fraction stays in tokens_ for the
// next call.
long long TokenBucket::Available(Clock::time_point now) {
  if (!Limited()) return -1;
  const double seconds = std::chrono::duration<double>(now - at_).count();
  at_ = now;
  tokens_ = std::min(burst_, tokens_ + seconds * rate_);
  return static_cast<long long>(std::floor(std::max(0.0, tokens_)));
}

// Divides by rate_, so it is only for a limited bucket. At 960 bytes per second an empty bucket
// waits for 9.6 tokens, 10 ms; ceil keeps the wake from coming early.
Clock::time_point TokenBucket::Next() const {
  const double want = std::max(1.0, rate_ / 100) - tokens_;
  const auto wait = std::chrono::duration<double>(std::max(0.0, want) / rate_);
  return at_ + std::chrono::ceil<Clock::duration>(wait);
}

Intake::Intake(const Faults& faults, long long lineRate, Clock::time_point now)
    : faults_(faults), slow_(std::max(0LL, faults.slow), now), line_(lineRate, now) {}

Intake::Gate Intake::Allow(long long most, bool paused, Clock::time_point now) {
  // Checked before `paused`, so a stall's time also runs out during a pause.
  if (stalled_ && faults_.resumeAfter >= 0 &&
      now >= stalledAt_ + std::chrono::seconds(faults_.resumeAfter)) {
    stalled_ = false;
    stallOver_ = true;
    resumed_ = true;
  }
  if (stalled_) {
    // No bytes and no wake time: this stall does not end by the clock.
    if (faults_.resumeAfter < 0) return {};
    return {0, stalledAt_ + std::chrono::seconds(faults_.resumeAfter)};
  }
  if (paused) return {};
  // Never past the byte where a fault begins.
  for (const long long limit :
       {stallOver_ ? -1 : faults_.stallAfter, faults_.closeAfter, faults_.resetAfter}) {
    if (limit >= 0) most = std::min(most, limit - received_);
  }
  Gate gate{most, std::nullopt};
  for (TokenBucket* bucket : {&slow_, &line_}) {
    if (!bucket->Limited()) continue;
    const long long have = bucket->Available(now);
    if (have < gate.bytes) gate.bytes = have;
    // Both buckets must have bytes, so the later wake counts.
    if (have == 0) gate.wake = gate.wake ? std::max(*gate.wake, bucket->Next()) : bucket->Next();
  }
  if (gate.bytes > 0) gate.wake.reset();
  return gate;
}

Intake::Ending Intake::Took(long long n, Clock::time_point now) {
  received_ += n;
  slow_.Take(n);
  line_.Take(n);
  // At equal counts reset wins over close, and close over stall. A fault that is off, at -1, never
  // matches.
  if (received_ == faults_.resetAfter) return Ending::kReset;
  if (received_ == faults_.closeAfter) return Ending::kClose;
  if (!stallOver_ && received_ == faults_.stallAfter) {
    stalled_ = true;
    stalledAt_ = now;
  }
  return Ending::kNone;
}

// Clears the flag, so each resume is reported once.
bool Intake::TakeResumed() {
  const bool r = resumed_;
  resumed_ = false;
  return r;
}

}  // namespace zvx::emulator
