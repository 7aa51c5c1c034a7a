/*
 * Stands between the library and the native operations. Most table entries first ask Take, which
 * counts the call and looks for a fault; without one they pass the call on to NativeApi, otherwise
 * they return what the fault dictates. Entries that make or release handles and memory also keep
 * the sets of live ones up to date. The plan, the counts and these sets sit in one process-wide
 * State behind a mutex, and the constructor empties them before it installs the table, so call
 * numbers start at 1.
 */
#include "os/fault.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <type_traits>

namespace zvx::os {

namespace {

// The mutex guards the maps and sets, which library threads and the test may reach at the same
// time. It is not recursive, so no function here may call another that locks it while holding it.
struct State {
  std::mutex mutex;
  std::map<Op, int> calls;
  std::map<Op, std::map<int, Fault>> planned;  // call number -> fault
  std::map<Op, Fault> always;
  std::set<Handle> handles;
  std::set<void*> blocks;
};

State& S() {
  static State* state = new State;  // never destroyed: see FaultInjector
  return *state;
}

// Counts the call and tells whether it is to fail, and how.
bool Take(Op op, Fault* fault) {
  State& s = S();
  {
    std::lock_guard lock(s.mutex);
    const int call = ++s.calls[op];
    // A standing fault wins over a planned one, and the plan is then not looked at. The call has
    // been counted either way.
    if (auto a = s.always.find(op); a != s.always.end()) {
      *fault = a->second;
    } else {
      auto& plan = s.planned[op];
      auto it = plan.find(call);
      if (it == plan.end()) return false;
      *fault = it->second;
      // A planned fault fires once: its call number will not come round again until the counts are
      // reset.
      plan.erase(it);
    }
  }
  if (fault->hook) fault->hook();  // outside the lock: it may call the library
  return true;
}

template <class T>
void Track(std::set<T>& set, T item, bool made) {
  std::lock_guard lock(S().mutex);
  if (made) {
    set.insert(item);
  } else {
    // Erasing an item that was never recorded does nothing, so releasing something made before the
    // injector was installed does not upset the counts.
    set.erase(item);
  }
}

void Made(Handle h) { Track(S().handles, h, true); }
void Closed(Handle h) { Track(S().handles, h, false); }
void Allocated(void* p) { Track(S().blocks, p, true); }
void Freed(void* p) { Track(S().blocks, p, false); }
// Count a pending write reports when its completion is asked for, or -1.
std::int64_t g_pendingCount = -1;

bool ReturnsValue(Op op) {
  switch (op) {
    case Op::kResumeThread:
    case Op::kRunModalDialog:
    case Op::kWaitForSingleObject:
    case Op::kWaitForTwo:
    case Op::kGetCurrentDirectory:
    case Op::kIsWindow:
      return true;
    default:
      return false;
  }
}

// Pass-through of one table entry that fails instead when a fault is planned.
template <Op O, auto Member>
struct Wrap;

// The signature is deduced from the table member, so Call has exactly the type its field needs and
// a changed operation needs no edit here.
template <Op O, class R, class... A, R (*OsApi::*Member)(A...)>
struct Wrap<O, Member> {
  static R Call(A... a) {
    Fault f;
    if (Take(O, &f)) {
      if constexpr (std::is_void_v<R>) {
        return;
      } else if constexpr (std::is_pointer_v<R>) {
        return nullptr;
      } else {
        // For the operations ReturnsValue lists, the result is not an error code, so the fault's
        // value is returned in place of its err.
        return static_cast<R>(ReturnsValue(O) ? f.value : f.err);
      }
    }
    return (NativeApi().*Member)(a...);
  }
};

void* Alloc(std::size_t size) {
  void* p = Wrap<Op::kAlloc, &OsApi::Alloc>::Call(size);
  if (p) Allocated(p);
  return p;
}

void Free(void* p) {
  // Forgotten before the memory is really released: afterwards another thread could be given the
  // same address, and its new record would be erased.
  if (p) Freed(p);
  NativeApi().Free(p);
}

// Entries that make a handle record it, so that a test can check that every
// handle made is closed again.
template <Op O, auto Member, class... A>
Err MakeHandle(A... a, Handle* out) {
  // The parameter pack is not last and so cannot be deduced; callers spell out the argument types.
  Fault f;
  if (Take(O, &f)) {
    *out = kInvalidHandle;
    return f.err;
  }
  Err e = (NativeApi().*Member)(a..., out);
  if (e == kErrSuccess) Made(*out);
  return e;
}

Err OpenPort(const char* name, Disposition disp, Handle* out) {
  return MakeHandle<Op::kOpenPort, &OsApi::OpenPort, const char*, Disposition>(name, disp, out);
}
Err CreateEvent(bool manualReset, bool initialState, Handle* out) {
  return MakeHandle<Op::kCreateEvent, &OsApi::CreateEvent, bool, bool>(manualReset, initialState,
                                                                       out);
}
Err CreateThread(ThreadProc proc, void* arg, Handle* out) {
  return MakeHandle<Op::kCreateThread, &OsApi::CreateThread, ThreadProc, void*>(proc, arg, out);
}
Err OpenFile(const char* path, FileMode mode, Handle* out) {
  return MakeHandle<Op::kOpenFile, &OsApi::OpenFile, const char*, FileMode>(path, mode, out);
}

Err CloseHandle(Handle h) {
  Err e = Wrap<Op::kCloseHandle, &OsApi::CloseHandle>::Call(h);
  // A close that fails, by injection or for real, leaves the handle counted as live.
  if (e == kErrSuccess) Closed(h);
  return e;
}

Err WriteFile(Handle h, const void* data, std::uint32_t size, std::uint32_t* written,
              Overlapped* ov) {
  Fault f;
  if (!Take(Op::kWriteFile, &f)) return NativeApi().WriteFile(h, data, size, written, ov);
  const bool transfer = f.value >= 0 || f.err == kErrIoPending;
  if (!transfer) {
    *written = 0;
    return f.err;
  }
  // The amount really written never exceeds the caller's buffer, while the reported count may:
  // with size 100, value 40 writes and reports 40, but value 150 writes 100 and reports 150.
  const auto real =
      static_cast<std::uint32_t>(f.value >= 0 ? std::min<std::int64_t>(f.value, size) : size);
  std::uint32_t done = 0;
  Err e = NativeApi().WriteFile(h, data, real, &done, ov);
  // Waits for a write that is really pending, so that done holds its final count before it is
  // reported.
  if (e == kErrIoPending) NativeApi().GetOverlappedResult(h, ov, &done, true);
  const std::int64_t reported = f.value >= 0 ? f.value : done;
  if (f.err == kErrIoPending) {
    // Kept for the next GetOverlappedResult, since the real write is already over and the caller
    // is only told that it is pending.
    g_pendingCount = reported;
    *written = 0;
    return kErrIoPending;
  }
  *written = static_cast<std::uint32_t>(reported);
  return kErrSuccess;
}

Err GetOverlappedResult(Handle h, Overlapped* ov, std::uint32_t* transferred, bool wait) {
  Fault f;
  if (Take(Op::kGetOverlappedResult, &f)) {
    *transferred = f.value >= 0 ? static_cast<std::uint32_t>(f.value) : 0;
    return f.err;
  }
  // An injected pending write is answered from the stored count, whichever handle is asked about.
  // The count is used once; later calls go to the native operation again.
  if (g_pendingCount >= 0) {
    *transferred = static_cast<std::uint32_t>(g_pendingCount);
    g_pendingCount = -1;
    return kErrSuccess;
  }
  return NativeApi().GetOverlappedResult(h, ov, transferred, wait);
}

Err ReadFile(Handle h, void* buf, std::uint32_t size, std::uint32_t* read) {
  Fault f;
  if (!Take(Op::kReadFile, &f)) return NativeApi().ReadFile(h, buf, size, read);
  if (f.value < 0) {
    *read = 0;
    return f.err;
  }
  // A value of 0 or more caps a real read and leaves err unused: value 10 with size 4096 asks for
  // 10 bytes, value 5000 for 4096.
  return NativeApi().ReadFile(
      h, buf, static_cast<std::uint32_t>(std::min<std::int64_t>(f.value, size)), read);
}

#define ZVX_WRAP(name) Wrap<Op::k##name, &OsApi::name>::Call

// The entries are positional and must stay in the field order of OsApi. Free, Sleep, SendClose and
// PostCommand go straight to the native table, so they are neither counted nor made to fail.
const OsApi kFaultApi = {
    Alloc,
    Free,
    OpenPort,
    WriteFile,
    GetOverlappedResult,
    ZVX_WRAP(GetFileSize),
    CloseHandle,
    ZVX_WRAP(SetupComm),
    ZVX_WRAP(GetCommState),
    ZVX_WRAP(SetCommState),
    ZVX_WRAP(GetCommTimeouts),
    ZVX_WRAP(SetCommTimeouts),
    ZVX_WRAP(ClearCommError),
    CreateEvent,
    ZVX_WRAP(SetEvent),
    ZVX_WRAP(ResetEvent),
    ZVX_WRAP(WaitForSingleObject),
    ZVX_WRAP(WaitForTwo),
    [](std::uint32_t ms) { NativeApi().Sleep(ms); },
    CreateThread,
    ZVX_WRAP(ResumeThread),
    ZVX_WRAP(RunModalDialog),
    ZVX_WRAP(SetTimer),
    ZVX_WRAP(KillTimer),
    ZVX_WRAP(EndDialog),
    ZVX_WRAP(IsWindow),
    [](Window w) { NativeApi().SendClose(w); },
    [](Window w, int id) { NativeApi().PostCommand(w, id); },
    OpenFile,
    ReadFile,
    ZVX_WRAP(WriteFileSync),
    ZVX_WRAP(FlushFile),
    ZVX_WRAP(DeleteFile),
    ZVX_WRAP(ReplaceFile),
    ZVX_WRAP(GetCurrentDirectory),
};

#undef ZVX_WRAP

}  // namespace

FaultInjector::FaultInjector() {
  State& s = S();
  {
    std::lock_guard lock(s.mutex);
    s.calls.clear();
    s.planned.clear();
    s.always.clear();
    s.handles.clear();
    s.blocks.clear();
  }
  g_pendingCount = -1;
  InstallApi(&kFaultApi);
}

FaultInjector::~FaultInjector() {
  // The native table goes back first, so new lookups no longer reach the wrappers; a call already
  // inside one then finds an empty plan.
  InstallApi(nullptr);
  Clear();
}

void FaultInjector::Inject(Op op, int nth, Fault fault) {
  std::lock_guard lock(S().mutex);
  // The relative number becomes an absolute one: after 3 calls, nth 1 is stored under 4, the
  // number Take gives the next call. A second fault for the same call replaces the first.
  S().planned[op][S().calls[op] + nth] = fault;
}

void FaultInjector::InjectAlways(Op op, Fault fault) {
  std::lock_guard lock(S().mutex);
  S().always[op] = fault;
}

void FaultInjector::Clear() {
  std::lock_guard lock(S().mutex);
  S().planned.clear();
  S().always.clear();
}

int FaultInjector::Calls(Op op) const {
  std::lock_guard lock(S().mutex);
  auto it = S().calls.find(op);
  return it == S().calls.end() ? 0 : it->second;
}

int FaultInjector::LiveHandles() const {
  std::lock_guard lock(S().mutex);
  return static_cast<int>(S().handles.size());
}

int FaultInjector::LiveBlocks() const {
  std::lock_guard lock(S().mutex);
  return static_cast<int>(S().blocks.size());
}

}  // namespace zvx::os
