// The write every streaming target shares: the stall clock and Cancel around
// it, and the poll loop of a descriptor within the deadline.
#include "os/posix/ports/stream.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "os/call_note.h"
#include "os/posix/kernel/objects.h"

namespace zvx::os::posix {

namespace {

// A write waiting for its device looks at the abort flag this often.
constexpr int kAbortCheckMs = 100;
// Longest pause between attempts on a device whose poll cannot wait.
constexpr int kMaxPauseMs = 64;

std::atomic<bool> g_processEnding{false};

}  // namespace

void ProcessEnds() { g_processEnding.store(true); }

bool ProcessEnding() { return g_processEnding.load(); }

std::string SystemMessage(int error) {
  char buf[256];
  // The GNU strerror_r returns the message (which may not be in buf).
  return ::strerror_r(error, buf, sizeof buf);
}

Outlet::~Outlet() {
  if (fd_ >= 0) ::close(fd_);
}

// The log has one line per run of one error; the call's note has it each time.
void Outlet::NoteFailure(int error) {
  if (loggedError_ == error) {
    ThisCall().NoteFailure(name_.c_str(), SystemMessage(error).c_str());
    return;
  }
  loggedError_ = error;
  LogFailure("WriteFile", name_.c_str(), error);
}

Err WatchedTarget::Write(const unsigned char* data, std::uint32_t size, std::uint64_t budgetMs,
                         std::uint32_t* written) {
  const Clock::time_point deadline =
      budgetMs == 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(budgetMs);
  driver_.sink->Begins();
  std::uint32_t done = 0;
  const Err err = Transfer(data, size, deadline, &done);
  const bool aborted = driver_.Aborted();
  if (aborted) Cancel();
  // A connection the other end closed takes nothing more: no stall to watch.
  if (done == size || aborted || err == kErrBrokenPipe) driver_.sink->Ends();
  cut_ = done < size;
  *written = done;
  return err;
}

void WatchedTarget::Finish() { driver_.sink->Ends(); }

Err StreamTarget::Transfer(const unsigned char* data, std::uint32_t size,
                           Clock::time_point deadline, std::uint32_t* written) {
  const bool unlimited = deadline == Clock::time_point::max();
  std::uint32_t done = 0;
  Err err = kErrSuccess;
  bool pollSaidReady = false;
  int pauseMs = 0;
  while (done < size && !driver_.Aborted()) {
    const ssize_t n = Send(data + done, size - done);
    if (n > 0) {
      done += static_cast<std::uint32_t>(n);
      out_.NoteSuccess();
      pollSaidReady = false;
      pauseMs = 0;
      Progress();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      out_.NoteFailure(errno);
      if (done == 0) err = ErrnoToErr(errno);
      break;
    }
    int sliceMs = kAbortCheckMs;
    if (!unlimited) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) break;
      sliceMs = static_cast<int>(std::min<long long>(left, kAbortCheckMs));
    }
    // A driver without poll (the parallel port's) says ready at once and
    // still takes nothing: pause between attempts, a little longer each time.
    if (pollSaidReady) {
      pauseMs = std::min(pauseMs ? pauseMs * 2 : 1, kMaxPauseMs);
      ::usleep(static_cast<useconds_t>(std::min(pauseMs, sliceMs)) * 1000);
    }
    pollfd p{out_.Fd(), POLLOUT, 0};
    pollSaidReady = ::poll(&p, 1, sliceMs) > 0;
  }
  *written = done;
  return err;
}

}  // namespace zvx::os::posix
