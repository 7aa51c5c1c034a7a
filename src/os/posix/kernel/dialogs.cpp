// Windowless dialogs: a dialog runs its message loop on its thread without a
// window on the screen, with the same messages (init, timers, close requests,
// clicks, final destruction).
//
// Nobody can see the dialogs here, so the back-end plays their user:
// - the open-retry prompt answers Exit at once, unless ZVXLAB_OPEN_RETRY_SECONDS
//   asks to retry: then it runs for real (two seconds each) until that many
//   seconds have passed since the first prompt of the series;
// - the watcher presses Cancel itself when a transfer has taken no byte for
//   ZVXLAB_STALL_SECONDS (default 30; 0 = never).
// Both are whole seconds up to 366 days; a value beyond is taken as that, one
// that is no such number is refused for the default, each with a log line.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "os/posix/kernel/objects.h"
#include "os/posix/posix_api.h"

namespace zvx::os::posix {

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kDefaultStallSeconds = 30;
// The most seconds a ZVXLAB_* number may ask for (366 days): a deadline that
// far ahead stays far inside the clock's range.
constexpr long kMaxSeconds = 366L * 24 * 60 * 60;

struct Message {
  DialogMsg msg;
  int id;
  std::uint64_t ticket;
};

struct Timer {
  Clock::time_point due;
  std::chrono::milliseconds period;
};

struct VirtualWindow {
  std::deque<Message> queue;
  std::map<int, Timer> timers;
  bool watcher = false;  // presses Cancel when a transfer stalls
  bool ended = false;
  std::intptr_t result = 0;
  std::uint64_t nextTicket = 1;
  std::uint64_t handled = 0;  // tickets up to this one have been handled
};

// Everything the dialogs share, under one lock but for the stall clock.
// Never destroyed: a watch thread may still wait on it while the process runs
// its exit handlers.
struct DialogState {
  std::mutex mutex;
  std::condition_variable cv;
  std::map<Window, VirtualWindow*> windows;
  Window lastWindow = 0;
  // The stall clock, run by the writes without the lock, so that a write
  // neither takes it nor wakes the watcher: the steady clock's count at the
  // transfer's start or its last byte taken, 0 while no transfer waits for
  // its device. A watcher looks at it when its deadline comes; only one
  // waiting without a stall deadline (counted here) is woken when a transfer
  // starts.
  std::atomic<Clock::rep> clock{0};
  std::atomic<int> idleWatchers{0};
  // The stall limit in seconds when it pressed Cancel during the transfer
  // (0: it did not).
  std::atomic<long> stalledAfter{0};
  // The series of open-retry prompts of one OpenPort.
  bool retrySeries = false;
  Clock::time_point retryUntil;
};

DialogState& State() { return Lasting<DialogState, DialogState>(); }

// The stall clock's reading for now; never 0, which means stopped.
Clock::rep ClockNow() { return std::max<Clock::rep>(Clock::now().time_since_epoch().count(), 1); }

Clock::time_point ClockTime(Clock::rep reading) {
  return Clock::time_point(Clock::duration(reading));
}

// A whole number of seconds from the environment, `fallback` when unset. A
// value that is no such number (a sign, a fraction, a word) is refused for
// `fallback`, one above kMaxSeconds is taken as kMaxSeconds; each is logged.
long EnvSeconds(const char* name, long fallback) {
  const char* value = std::getenv(name);
  if (!value || !*value) return fallback;
  const std::string_view digits(value);
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) {
    LogLine(name, value,
            ("not a whole number of seconds; " + std::to_string(fallback) + " used").c_str());
    return fallback;
  }
  // Too many digits for a long is more than the most, too.
  const long n = digits.size() > 9 ? kMaxSeconds + 1 : std::strtol(value, nullptr, 10);
  if (n <= kMaxSeconds) return n;
  LogLine(name, value,
          ("more than " + std::to_string(kMaxSeconds) + " seconds (366 days); " +
           std::to_string(kMaxSeconds) + " used")
              .c_str());
  return kMaxSeconds;
}

VirtualWindow* Find(Window w) {
  auto it = State().windows.find(w);
  return it == State().windows.end() ? nullptr : it->second;
}

// Queues a message; 0 when there is no memory for it.
std::uint64_t Post(VirtualWindow* win, DialogMsg msg, int id) {
  try {
    win->queue.push_back({msg, id, win->nextTicket});
  } catch (...) {
    return 0;
  }
  State().cv.notify_all();
  return win->nextTicket++;
}

// Takes the next message of `win`: a queued one, else a due timer, else the
// watcher's Cancel of a stalled transfer. Waits for one while the dialog goes
// on; false once it has ended.
bool NextMessage(std::unique_lock<std::mutex>& lock, VirtualWindow* win,
                 std::chrono::seconds stallLimit, Message* out) {
  DialogState& s = State();
  for (;;) {
    if (win->ended) return false;
    if (!win->queue.empty()) {
      *out = win->queue.front();
      win->queue.pop_front();
      return true;
    }
    const auto now = Clock::now();
    auto next = win->timers.end();
    for (auto it = win->timers.begin(); it != win->timers.end(); ++it) {
      if (next == win->timers.end() || it->second.due < next->second.due) next = it;
    }
    if (next != win->timers.end() && now >= next->second.due) {
      next->second.due = now + next->second.period;
      *out = {DialogMsg::kTimer, next->first, 0};
      return true;
    }
    const bool stallWatch = win->watcher && stallLimit.count() > 0;
    Clock::rep since = stallWatch ? s.clock.load() : 0;
    if (since != 0 && now >= ClockTime(since) + stallLimit) {
      // One press per stall; a byte taken meanwhile moved the clock: look again.
      if (!s.clock.compare_exchange_strong(since, 0)) continue;
      s.stalledAfter.store(static_cast<long>(stallLimit.count()));
      *out = {DialogMsg::kCommand, kWatchCancelButtonId, 0};
      return true;
    }
    Clock::time_point wake = Clock::time_point::max();
    if (next != win->timers.end()) wake = next->second.due;
    if (since != 0) wake = std::min(wake, ClockTime(since) + stallLimit);
    // Waiting without a stall deadline: a transfer that starts from now on
    // wakes this watcher, and one that started meanwhile is looked at now.
    const bool idle = stallWatch && since == 0;
    if (idle) {
      s.idleWatchers.fetch_add(1);
      if (s.clock.load() != 0) {
        s.idleWatchers.fetch_sub(1);
        continue;
      }
    }
    if (wake == Clock::time_point::max()) {
      s.cv.wait(lock);
    } else {
      s.cv.wait_until(lock, wake);
    }
    if (idle) s.idleWatchers.fetch_sub(1);
  }
}

// Whether the open-retry prompt is shown now; ends the series when not. The
// series' length is read as it starts.
bool RetryAgain() {
  DialogState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.retrySeries) {
    s.retrySeries = true;
    s.retryUntil = Clock::now() + std::chrono::seconds(EnvSeconds("ZVXLAB_OPEN_RETRY_SECONDS", 0));
  }
  if (Clock::now() < s.retryUntil) return true;
  s.retrySeries = false;
  return false;
}

}  // namespace

void EndRetrySeries() {
  std::lock_guard lock(State().mutex);
  State().retrySeries = false;
}

std::intptr_t RunModalDialog(int templateId, DialogLogic* logic) {
  const bool retry = templateId == kRetryDialogTemplate;
  if (retry && !RetryAgain()) return kIdCancel;
  DialogState& s = State();
  VirtualWindow win;
  win.watcher = templateId == kWatchDialogTemplate;
  const std::chrono::seconds stallLimit(
      win.watcher ? EnvSeconds("ZVXLAB_STALL_SECONDS", kDefaultStallSeconds) : 0);
  Window w;
  {
    std::lock_guard lock(s.mutex);
    w = ++s.lastWindow;
    try {
      s.windows[w] = &win;
    } catch (...) {  // no memory: the window cannot be made
      if (retry) s.retrySeries = false;
      return -1;
    }
  }
  logic->OnMessage(w, DialogMsg::kInit, 0);
  std::unique_lock lock(s.mutex);
  Message m{};
  while (NextMessage(lock, &win, stallLimit, &m)) {
    lock.unlock();
    logic->OnMessage(w, m.msg, m.id);
    lock.lock();
    if (m.ticket) win.handled = m.ticket;
    s.cv.notify_all();
  }
  s.windows.erase(w);
  s.cv.notify_all();  // releases senders waiting on this window
  lock.unlock();
  logic->OnMessage(w, DialogMsg::kNcDestroy, 0);
  if (retry && win.result == kIdCancel) EndRetrySeries();
  return win.result;
}

Err SetTimer(Window w, int id, std::uint32_t periodMs) {
  std::lock_guard lock(State().mutex);
  VirtualWindow* win = Find(w);
  if (!win) return kErrInvalidWindowHandle;
  const auto period = std::chrono::milliseconds(periodMs);
  try {
    win->timers[id] = {Clock::now() + period, period};
  } catch (...) {
    return kErrNotEnoughMemory;
  }
  State().cv.notify_all();
  return kErrSuccess;
}

Err KillTimer(Window w, int id) {
  std::lock_guard lock(State().mutex);
  VirtualWindow* win = Find(w);
  if (!win) return kErrInvalidWindowHandle;
  win->timers.erase(id);
  return kErrSuccess;
}

Err EndDialog(Window w, std::intptr_t result) {
  std::lock_guard lock(State().mutex);
  VirtualWindow* win = Find(w);
  if (!win) return kErrInvalidWindowHandle;
  win->ended = true;
  win->result = result;
  State().cv.notify_all();
  return kErrSuccess;
}

bool IsWindow(Window w) {
  std::lock_guard lock(State().mutex);
  return Find(w) != nullptr;
}

void SendClose(Window w) {
  DialogState& s = State();
  std::unique_lock lock(s.mutex);
  VirtualWindow* win = Find(w);
  if (!win) return;
  if (const std::uint64_t ticket = Post(win, DialogMsg::kClose, 0)) {
    s.cv.wait(lock, [&] {
      VirtualWindow* current = Find(w);
      return current == nullptr || current->handled >= ticket;
    });
  } else {
    win->ended = true;  // no memory for the message: end the dialog all the same
    win->result = kIdOk;
    s.cv.notify_all();
  }
}

void PostCommand(Window w, int id) {
  std::lock_guard lock(State().mutex);
  if (VirtualWindow* win = Find(w)) Post(win, DialogMsg::kCommand, id);
}

// The writes' side of the stall clock. A watcher counts itself idle before
// it looks at the clock, and a transfer starts the clock before it looks for
// an idle watcher (both sequentially consistent): one of the two sees the
// other, so no start goes unseen. The notify takes the lock, which the idle
// watcher holds until it waits.
void TransferBegins() {
  DialogState& s = State();
  if (s.clock.load() != 0) return;
  s.stalledAfter.store(0);
  s.clock.store(ClockNow());
  if (s.idleWatchers.load() > 0) {
    std::lock_guard lock(s.mutex);
    s.cv.notify_all();
  }
}

void TransferProgress() {
  // Only a running clock restarts: once stopped (the write ended, or a stall's
  // Cancel), it waits for the next write to start it.
  std::atomic<Clock::rep>& clock = State().clock;
  Clock::rep since = clock.load();
  if (since != 0) clock.compare_exchange_strong(since, ClockNow());
}

long StalledAfter() { return State().stalledAfter.load(); }

void TransferEnds() { State().clock.store(0); }

}  // namespace zvx::os::posix
