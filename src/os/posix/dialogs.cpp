// Windowless dialogs: a dialog runs its message loop on its thread without a
// window on the screen, with the same messages (init, timers, close requests,
// clicks, final destruction). Nobody can see the open-retry prompt here, so it
// answers at once as if the user had pressed Exit.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "os/posix/posix_api.h"

namespace zvx::os::posix {

namespace {

using Clock = std::chrono::steady_clock;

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
  bool ended = false;
  std::intptr_t result = 0;
  std::uint64_t nextTicket = 1;
  std::uint64_t handled = 0;  // tickets up to this one have been handled
};

std::mutex g_mutex;
std::condition_variable g_cv;
std::map<Window, VirtualWindow*> g_windows;
Window g_lastWindow = 0;

VirtualWindow* Find(Window w) {
  auto it = g_windows.find(w);
  return it == g_windows.end() ? nullptr : it->second;
}

std::uint64_t Post(VirtualWindow* win, DialogMsg msg, int id) {
  const std::uint64_t ticket = win->nextTicket++;
  win->queue.push_back({msg, id, ticket});
  g_cv.notify_all();
  return ticket;
}

// Takes the next message of `win`: a queued one, else a due timer. Waits for
// one while the dialog goes on; false once it has ended.
bool NextMessage(std::unique_lock<std::mutex>& lock, VirtualWindow* win, Message* out) {
  for (;;) {
    if (win->ended) return false;
    if (!win->queue.empty()) {
      *out = win->queue.front();
      win->queue.pop_front();
      return true;
    }
    auto next = win->timers.end();
    for (auto it = win->timers.begin(); it != win->timers.end(); ++it) {
      if (next == win->timers.end() || it->second.due < next->second.due) next = it;
    }
    if (next == win->timers.end()) {
      g_cv.wait(lock);
      continue;
    }
    if (Clock::now() >= next->second.due) {
      next->second.due = Clock::now() + next->second.period;
      *out = {DialogMsg::kTimer, next->first, 0};
      return true;
    }
    g_cv.wait_until(lock, next->second.due);
  }
}

}  // namespace

std::intptr_t RunModalDialog(int templateId, DialogLogic* logic) {
  if (templateId == kRetryDialogTemplate) return kIdCancel;
  VirtualWindow win;
  Window w;
  {
    std::lock_guard lock(g_mutex);
    w = ++g_lastWindow;
    g_windows[w] = &win;
  }
  logic->OnMessage(w, DialogMsg::kInit, 0);
  std::unique_lock lock(g_mutex);
  Message m{};
  while (NextMessage(lock, &win, &m)) {
    lock.unlock();
    logic->OnMessage(w, m.msg, m.id);
    lock.lock();
    if (m.ticket) win.handled = m.ticket;
    g_cv.notify_all();
  }
  g_windows.erase(w);
  g_cv.notify_all();  // releases senders waiting on this window
  lock.unlock();
  logic->OnMessage(w, DialogMsg::kNcDestroy, 0);
  return win.result;
}

Err SetTimer(Window w, int id, std::uint32_t periodMs) {
  std::lock_guard lock(g_mutex);
  VirtualWindow* win = Find(w);
  if (!win) return 1400;  // ERROR_INVALID_WINDOW_HANDLE
  const auto period = std::chrono::milliseconds(periodMs);
  win->timers[id] = {Clock::now() + period, period};
  g_cv.notify_all();
  return kErrSuccess;
}

Err KillTimer(Window w, int id) {
  std::lock_guard lock(g_mutex);
  VirtualWindow* win = Find(w);
  if (!win) return 1400;
  win->timers.erase(id);
  return kErrSuccess;
}

Err EndDialog(Window w, std::intptr_t result) {
  std::lock_guard lock(g_mutex);
  VirtualWindow* win = Find(w);
  if (!win) return 1400;
  win->ended = true;
  win->result = result;
  g_cv.notify_all();
  return kErrSuccess;
}

bool IsWindow(Window w) {
  std::lock_guard lock(g_mutex);
  return Find(w) != nullptr;
}

void SendClose(Window w) {
  std::unique_lock lock(g_mutex);
  VirtualWindow* win = Find(w);
  if (!win) return;
  const std::uint64_t ticket = Post(win, DialogMsg::kClose, 0);
  g_cv.wait(lock, [&] {
    VirtualWindow* current = Find(w);
    return current == nullptr || current->handled >= ticket;
  });
}

void PostCommand(Window w, int id) {
  std::lock_guard lock(g_mutex);
  if (VirtualWindow* win = Find(w)) Post(win, DialogMsg::kCommand, id);
}

}  // namespace zvx::os::posix
