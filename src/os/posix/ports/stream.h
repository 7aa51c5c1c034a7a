// What the targets are made of: a descriptor with its name for the log, the
// watched write (stall clock and Cancel around every write), and the write of
// a stream through a descriptor within the deadline.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "os/posix/ports/target.h"

namespace zvx::os::posix {

using Clock = std::chrono::steady_clock;

// The system's message for errno `error`.
std::string SystemMessage(int error);

// A descriptor a target writes to, closed with it, and the name the failure
// log gives it. A failed write is logged once per run of the same cause.
class Outlet {
 public:
  Outlet(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}
  ~Outlet();
  Outlet(const Outlet&) = delete;
  Outlet& operator=(const Outlet&) = delete;

  int Fd() const { return fd_; }
  const std::string& Name() const { return name_; }
  void NoteFailure(int error);
  void NoteSuccess() { loggedError_ = 0; }

 private:
  const int fd_;
  const std::string name_;
  int loggedError_ = 0;  // the errno last logged
};

// A target whose writes run the driver's stall clock: it starts with each
// write, restarts at every byte taken (Transfer calls Progress), and stops
// when a write put out everything or saw the abort flag, which also cancels
// the target.
class WatchedTarget : public Target {
 public:
  using Target::Target;
  TargetType Type() const override { return TargetType::kOther; }
  Err Write(const unsigned char* data, std::uint32_t size, std::uint64_t budgetMs,
            std::uint32_t* written) final;
  // Stops the clock; a target that finishes more calls this last.
  void Finish() override;

 protected:
  // One write by `deadline` (time_point::max(): none), ending early when the
  // abort flag is set; as Target::Write.
  virtual Err Transfer(const unsigned char* data, std::uint32_t size, Clock::time_point deadline,
                       std::uint32_t* written) = 0;
  void Progress() { driver_.sink->Progress(); }
  // The last write ended before its end (a Cancel, the time-out, a failure).
  bool Cut() const { return cut_; }

 private:
  bool cut_ = false;
};

// A stream written through a non-blocking descriptor: sends until everything
// is out, the deadline has passed or the abort flag is set, waiting in poll
// between them (the two last end with fewer bytes, as a serial write at its
// time-out does on Windows).
class StreamTarget : public WatchedTarget {
 public:
  StreamTarget(const Driver& driver, int fd, std::string name)
      : WatchedTarget(driver), out_(fd, std::move(name)) {}
  int Descriptor() const override { return out_.Fd(); }

 protected:
  // One system call putting out up to `size` bytes: the count, or -1 with errno.
  virtual ssize_t Send(const unsigned char* data, std::size_t size) = 0;
  const Outlet& Out() const { return out_; }

 private:
  Err Transfer(const unsigned char* data, std::uint32_t size, Clock::time_point deadline,
               std::uint32_t* written) final;

  Outlet out_;
};

}  // namespace zvx::os::posix
