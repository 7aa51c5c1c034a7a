// Handles, events, waits and threads.
//
// A thread is created suspended. Until it is resumed its start record is kept
// here, so that closing the handle of a thread that never ran does not leak a
// suspended thread: the record is marked cancelled and the thread resumed, so
// that it ends at once without calling its procedure. (TerminateThread on a
// thread that never started brings down the process under Wine.)
#include <mutex>
#include <vector>

#include "os/win32/windows_headers.h"

namespace zvx::os::win32 {

namespace {

struct StartRecord {
  ThreadProc proc;
  void* arg;
  bool cancelled;
};

struct Suspended {
  HANDLE thread;
  StartRecord* start;
};

std::mutex& SuspendedLock() {
  static std::mutex m;
  return m;
}

std::vector<Suspended>& SuspendedThreads() {
  static std::vector<Suspended> threads;
  return threads;
}

DWORD WINAPI Start(LPVOID p) {
  StartRecord record = *static_cast<StartRecord*>(p);
  ::HeapFree(::GetProcessHeap(), 0, p);
  return record.cancelled ? 0 : record.proc(record.arg);
}

// Removes the entry of `h`; its start record, or null when `h` is not a
// suspended thread of ours.
StartRecord* TakeSuspended(HANDLE h) {
  std::vector<Suspended>& threads = SuspendedThreads();
  for (auto it = threads.begin(); it != threads.end(); ++it) {
    if (it->thread == h) {
      StartRecord* start = it->start;
      threads.erase(it);
      return start;
    }
  }
  return nullptr;
}

}  // namespace

Err CloseHandle(Handle h) {
  HANDLE native = ToHandle(h);
  {
    std::lock_guard<std::mutex> lock(SuspendedLock());
    if (StartRecord* start = TakeSuspended(native)) {
      start->cancelled = true;
      for (DWORD n = ::ResumeThread(native); n != static_cast<DWORD>(-1) && n > 1;) {
        n = ::ResumeThread(native);
      }
      ::WaitForSingleObject(native, INFINITE);  // the thread frees the record
    }
  }
  return Result(::CloseHandle(native));
}

Err CreateEvent(bool manualReset, bool initialState, Handle* out) {
  HANDLE h = ::CreateEventA(nullptr, manualReset, initialState, nullptr);
  *out = h ? FromHandle(h) : kInvalidHandle;
  return h ? kErrSuccess : LastError();
}

Err SetEvent(Handle h) { return Result(::SetEvent(ToHandle(h))); }

Err ResetEvent(Handle h) { return Result(::ResetEvent(ToHandle(h))); }

std::uint32_t WaitForSingleObject(Handle h, std::uint32_t timeoutMs) {
  return ::WaitForSingleObject(ToHandle(h), timeoutMs);
}

std::uint32_t WaitForTwo(Handle first, Handle second, std::uint32_t timeoutMs) {
  const HANDLE handles[2] = {ToHandle(first), ToHandle(second)};
  return ::WaitForMultipleObjects(2, handles, FALSE, timeoutMs);
}

void Sleep(std::uint32_t ms) { ::Sleep(ms); }

Err CreateThread(ThreadProc proc, void* arg, Handle* out) {
  *out = kInvalidHandle;
  auto* start = static_cast<StartRecord*>(::HeapAlloc(::GetProcessHeap(), 0, sizeof(StartRecord)));
  if (!start) return ERROR_NOT_ENOUGH_MEMORY;
  *start = {proc, arg, false};
  std::lock_guard<std::mutex> lock(SuspendedLock());
  try {
    SuspendedThreads().reserve(SuspendedThreads().size() + 1);
  } catch (...) {
    ::HeapFree(::GetProcessHeap(), 0, start);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  DWORD id = 0;
  HANDLE h = ::CreateThread(nullptr, 0, Start, start, CREATE_SUSPENDED, &id);
  if (!h) {
    Err e = LastError();
    ::HeapFree(::GetProcessHeap(), 0, start);
    return e;
  }
  SuspendedThreads().push_back({h, start});
  *out = FromHandle(h);
  return kErrSuccess;
}

std::uint32_t ResumeThread(Handle h) {
  HANDLE native = ToHandle(h);
  std::lock_guard<std::mutex> lock(SuspendedLock());
  DWORD previous = ::ResumeThread(native);
  // Resumed from its one suspension: the thread now owns its start record.
  if (previous == 1) TakeSuspended(native);
  return previous;
}

std::uint32_t GetCurrentProcessId() { return ::GetCurrentProcessId(); }

}  // namespace zvx::os::win32
