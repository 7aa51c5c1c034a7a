/*
 * Supplies what every port shares: an eventfd that gets a thread out of poll(), the stop flag, the
 * stall messages and the time-out calculation. Stop sets the flag before it wakes the thread, so a
 * loop that wakes and checks Stopping finds it set.
 */
#include "emulator/port.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace zvx::emulator {

Port::Port() : wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (wake_ < 0) throw std::runtime_error("no wake-up descriptor");
}

Port::~Port() { ::close(wake_); }

void Port::Stop() {
  stopping_.store(true);
  Wake();
}

void Port::Wake() const {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
}

// One read resets the counter, however many wakes it gathered; with none pending the non-blocking
// read just fails.
void Port::Drain() const {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
}

void TellStall(Printer& printer, Emulator& model, const Intake& intake, bool resumed) {
  const std::string state =
      resumed ? "" : "stalled after " + std::to_string(intake.Received()) + " bytes";
  model.Update(printer.Number(), [&](PrinterStatus& s) { s.faultState = state; });
  if (resumed) {
    printer.Tell("fault", "resumed reading (resume-after)", {{"fault", "resume-after"}});
  } else {
    printer.Tell("fault", state + " (stall-after)",
                 {{"fault", "stall-after"}, {"bytes", intake.Received()}});
  }
}

// Rounding up keeps a wait of 0.3 ms from becoming 0, which would make the caller spin. Waits are
// capped at a minute, so a caller must work out the time-out again after waking.
int PollTimeout(const std::optional<Clock::time_point>& when, Clock::time_point now) {
  if (!when) return -1;
  if (*when <= now) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*when - now).count();
  return static_cast<int>(std::min<long long>(ms, 60000));
}

}  // namespace zvx::emulator
