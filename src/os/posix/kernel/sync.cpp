// Events, waits and threads on top of one mutex and condition variable; the process id.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <new>

#include "os/posix/kernel/objects.h"
#include "os/posix/posix_api.h"

namespace zvx::os::posix {

// Implements events, threads and waits as flags guarded by one mutex, with one condition variable
// announcing that a flag was set. A wait turns its handles into objects, then tests their flags in
// order and sleeps between tests. A new thread parks until ResumeThread releases it or CloseThread
// discards it, and marks itself finished once its procedure returns, which is what a wait on its
// handle sees.
std::mutex& SyncMutex() { return Lasting<std::mutex, struct SyncMutexTag>(); }

std::condition_variable& SyncCondition() {
  return Lasting<std::condition_variable, struct SyncConditionTag>();
}

namespace {

// True when `o` is signalled; consumes an auto-reset event.
bool TakeSignal(Object* o) {
  if (o->kind == Kind::kEvent) {
    auto* e = static_cast<EventObject*>(o);
    if (!e->signalled) return false;
    if (!e->manualReset) e->signalled = false;
    return true;
  }
  return o->kind == Kind::kThread && static_cast<ThreadObject*>(o)->finished;
}

// Waits until one of `objects` is signalled: its index, kWaitTimeout or kWaitFailed.
std::uint32_t WaitFor(Object* const* objects, int count, std::uint32_t timeoutMs) {
  for (int i = 0; i < count; ++i) {
    // AsWaitable gives null for a handle that is neither event nor thread; one such handle fails
    // the whole wait before any event is consumed.
    if (!objects[i]) return kWaitFailed;
  }
  std::unique_lock lock(SyncMutex());
  // Fixed once, so wake-ups meant for other waiters do not lengthen the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    for (int i = 0; i < count; ++i) {
      // The lowest index wins: with both objects of WaitForTwo signalled, the result is
      // kWaitObject0 and a second auto-reset event stays signalled.
      if (TakeSignal(objects[i])) return kWaitObject0 + static_cast<std::uint32_t>(i);
    }
    if (timeoutMs == 0) return kWaitTimeout;
    if (timeoutMs == kInfinite) {
      SyncCondition().wait(lock);
    } else if (SyncCondition().wait_until(lock, deadline) == std::cv_status::timeout) {
      // A signal may arrive just as the time runs out, so the flags are tested once more before
      // reporting a timeout.
      for (int i = 0; i < count; ++i) {
        if (TakeSignal(objects[i])) return kWaitObject0 + static_cast<std::uint32_t>(i);
      }
      return kWaitTimeout;
    }
  }
}

Object* AsWaitable(Handle h) {
  if (auto* e = FromHandle<EventObject>(h)) return e;
  return FromHandle<ThreadObject>(h);
}

Err SetSignal(Handle h, bool state) {
  auto* e = FromHandle<EventObject>(h);
  if (!e) return kErrInvalidHandle;
  {
    std::lock_guard lock(SyncMutex());
    e->signalled = state;
  }
  // Wakes all waiters, since they share one condition variable and a single wake-up could go to
  // one waiting for something else.
  if (state) SyncCondition().notify_all();
  return kErrSuccess;
}

}  // namespace

Err CreateEvent(bool manualReset, bool initialState, Handle* out) {
  auto* e = new (std::nothrow) EventObject;
  if (!e) return kErrNotEnoughMemory;
  e->manualReset = manualReset;
  e->signalled = initialState;
  *out = ToHandle(e);
  return kErrSuccess;
}

Err SetEvent(Handle h) { return SetSignal(h, true); }

Err ResetEvent(Handle h) { return SetSignal(h, false); }

std::uint32_t WaitForSingleObject(Handle h, std::uint32_t timeoutMs) {
  Object* o = AsWaitable(h);
  return WaitFor(&o, 1, timeoutMs);
}

std::uint32_t WaitForTwo(Handle first, Handle second, std::uint32_t timeoutMs) {
  Object* objects[2] = {AsWaitable(first), AsWaitable(second)};
  return WaitFor(objects, 2, timeoutMs);
}

void Sleep(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

Err CreateThread(ThreadProc proc, void* arg, Handle* out) {
  auto* t = new (std::nothrow) ThreadObject;
  if (!t) return kErrNotEnoughMemory;
  try {
    t->thread = std::thread([t, proc, arg] {
      {
        std::unique_lock lock(SyncMutex());
        SyncCondition().wait(lock, [t] { return t->resumed || t->discarded; });
        if (t->discarded) return;
      }
      // Runs without the lock, so proc can itself set events or wait.
      proc(arg);
      {
        std::lock_guard lock(SyncMutex());
        t->finished = true;
      }
      SyncCondition().notify_all();
    });
  } catch (...) {  // no thread to be had (std::system_error, bad_alloc)
    delete t;
    LogFailure("CreateThread", nullptr, EAGAIN);
    return kErrNotEnoughMemory;
  }
  *out = ToHandle(t);
  return kErrSuccess;
}

std::uint32_t ResumeThread(Handle h) {
  auto* t = FromHandle<ThreadObject>(h);
  if (!t) return 0xFFFFFFFFu;
  std::uint32_t previous;
  {
    std::lock_guard lock(SyncMutex());
    // The suspend count before the call: 1 the first time, 0 on later calls.
    previous = t->resumed ? 0 : 1;
    t->resumed = true;
  }
  SyncCondition().notify_all();
  return previous;
}

// Closes a thread handle: a thread never resumed is discarded without running;
// one still running goes on by itself.
std::uint32_t GetCurrentProcessId() { return static_cast<std::uint32_t>(::getpid()); }

void CloseThread(ThreadObject* t) {
  bool join;
  {
    std::lock_guard lock(SyncMutex());
    if (!t->resumed) t->discarded = true;
    // A discarded or finished thread has no more of proc to run, so the join below is short.
    join = t->discarded || t->finished;
  }
  SyncCondition().notify_all();
  if (join) {
    t->thread.join();
  } else {
    t->thread.detach();
  }
}

}  // namespace zvx::os::posix
