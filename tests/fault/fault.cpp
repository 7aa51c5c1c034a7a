/*
 * Puts a layer over the native OS operations that makes chosen calls fail or report chosen
 * results, and tracks which handles and memory blocks are still held. Wrappers generated from the
 * operation list, plus a few written by hand, ask TakeFault first and go on to NativeApi when no
 * fault is due. The plan, call counters and live sets sit in one process-wide state behind a
 * mutex, shared by nested injectors; the outermost one resets it and swaps the tables in and out.
 * SweepFaults builds on this by failing call 1, 2, 3 and so on of an operation until a run no
 * longer reaches the failing call.
 */
#include "fault/fault.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace zvx::os {

namespace {

struct FaultState {
  std::mutex mutex;
  std::map<Op, int> calls;
  // Keys are absolute call numbers counted since the outermost injector was installed, not
  // distances from the moment of planning; Inject does the conversion.
  std::map<Op, std::map<int, Fault>> planned;  // call number -> fault
  std::map<Op, std::pair<int, Fault>> from;    // first call number, fault
  int fired = 0;
  int depth = 0;  // injectors alive
  std::set<Handle> handles;
  std::set<void*> blocks;
};

FaultState& Plan() {
  static FaultState* state = new FaultState;  // never destroyed: see FaultInjector
  return *state;
}

// Counts the call and tells whether it is to fail, and how.
bool TakeFault(Op op, Fault* fault) {
  FaultState& s = Plan();
  {
    std::lock_guard lock(s.mutex);
    const int call = ++s.calls[op];
    // A persistent fault takes precedence over single ones once its first call is reached. With a
    // start at call 3, calls 1 and 2 still look in the planned map, and call 3 and later take the
    // persistent fault.
    if (auto a = s.from.find(op); a != s.from.end() && call >= a->second.first) {
      *fault = a->second.second;
    } else {
      auto& plan = s.planned[op];
      auto it = plan.find(call);
      // The call has been counted by now even though it runs normally, so later planning starts
      // from the right number.
      if (it == plan.end()) return false;
      *fault = it->second;
      plan.erase(it);
    }
    ++s.fired;
  }
  if (fault->hook) fault->hook();  // outside the lock: it may call the library
  return true;
}

template <class T>
void Track(std::set<T>& set, T item, bool made) {
  std::lock_guard lock(Plan().mutex);
  if (made) {
    set.insert(item);
  } else {
    set.erase(item);
  }
}

void HandleMade(Handle h) { Track(Plan().handles, h, true); }
void HandleClosed(Handle h) { Track(Plan().handles, h, false); }
void BlockAllocated(void* p) { Track(Plan().blocks, p, true); }
void BlockFreed(void* p) { Track(Plan().blocks, p, false); }
// Count a pending write reports when its completion is asked for, or -1.
std::int64_t g_pendingCount = -1;

// What an operation does when its fault fires, by the fault column of
// operations.h; kCustom operations have their own code below.
#define ZVX_FAULT_kErr(name, result, params, args) \
  result name params {                             \
    Fault f;                                       \
    if (TakeFault(Op::k##name, &f)) return f.err;  \
    return NativeApi().name args;                  \
  }
#define ZVX_FAULT_kValue(name, result, params, args)                     \
  result name params {                                                   \
    Fault f;                                                             \
    if (TakeFault(Op::k##name, &f)) return static_cast<result>(f.value); \
    return NativeApi().name args;                                        \
  }
// A fault leaves the invalid handle in the out parameter and makes no native call. Only a handle
// from a successful native call joins the live set, so failures don't show up as leaks.
#define ZVX_FAULT_kHandle(name, result, params, args) \
  result name params {                                \
    Fault f;                                          \
    if (TakeFault(Op::k##name, &f)) {                 \
      *out = kInvalidHandle;                          \
      return f.err;                                   \
    }                                                 \
    const Err e = NativeApi().name args;              \
    if (e == kErrSuccess) HandleMade(*out);           \
    return e;                                         \
  }
#define ZVX_FAULT_kNone(name, result, params, args) \
  result name params { return NativeApi().name args; }
// Only declares the function, so the table can name it; the definition must follow by hand with
// the same signature.
#define ZVX_FAULT_kCustom(name, result, params, args) result name params;
#define ZVX_FAULT(name, result, params, args, fault, contract) \
  ZVX_FAULT_##fault(name, result, params, args)
ZVX_OS_OPERATIONS(ZVX_FAULT)
#undef ZVX_FAULT
#undef ZVX_FAULT_kCustom
#undef ZVX_FAULT_kNone
#undef ZVX_FAULT_kHandle
#undef ZVX_FAULT_kValue
#undef ZVX_FAULT_kErr

void* Alloc(std::size_t size) {
  Fault f;
  if (TakeFault(Op::kAlloc, &f)) return nullptr;
  void* p = NativeApi().Alloc(size);
  if (p) BlockAllocated(p);
  return p;
}

void Free(void* p) {
  // Dropped from the live set before the memory is released: once freed, the address may be handed
  // to another thread's Alloc, and erasing it afterwards would lose that new block.
  if (p) BlockFreed(p);
  NativeApi().Free(p);
}

Err CloseHandle(Handle h) {
  Fault f;
  // An injected failure leaves the handle open and still counted in LiveHandles, since the native
  // close isn't made.
  if (TakeFault(Op::kCloseHandle, &f)) return f.err;
  const Err e = NativeApi().CloseHandle(h);
  if (e == kErrSuccess) HandleClosed(h);
  return e;
}

Err WriteFile(Handle h, const void* data, std::uint32_t size, std::uint32_t* written,
              Overlapped* ov) {
  Fault f;
  if (!TakeFault(Op::kWriteFile, &f)) return NativeApi().WriteFile(h, data, size, written, ov);
  // An injected success still makes the write: the fault only runs its hook
  // (a Cancel pressed during the write) or shortens it.
  const bool transfer = f.value >= 0 || f.err == kErrIoPending || f.err == kErrSuccess;
  if (!transfer) {
    *written = 0;
    return f.err;
  }
  // The bytes really written never exceed the caller's buffer, while the reported count may. For a
  // size of 10, a value of 4 writes and reports 4, and a value of 20 writes 10 but reports 20.
  const auto real =
      static_cast<std::uint32_t>(f.value >= 0 ? std::min<std::int64_t>(f.value, size) : size);
  std::uint32_t done = 0;
  Err e = NativeApi().WriteFile(h, data, real, &done, ov);
  // Waits for a native write that is truly pending, so the count is final before it is reported
  // and the caller sees only the outcome the fault asks for.
  if (e == kErrIoPending) NativeApi().GetOverlappedResult(h, ov, &done, true);
  const std::int64_t reported = f.value >= 0 ? f.value : done;
  if (f.err == kErrIoPending) {
    // Kept for the next GetOverlappedResult that has no fault of its own; the native operation is
    // already over by then.
    g_pendingCount = reported;
    *written = 0;
    return kErrIoPending;
  }
  *written = static_cast<std::uint32_t>(reported);
  return kErrSuccess;
}

Err GetOverlappedResult(Handle h, Overlapped* ov, std::uint32_t* transferred, bool wait) {
  Fault f;
  if (TakeFault(Op::kGetOverlappedResult, &f)) {
    *transferred = f.value >= 0 ? static_cast<std::uint32_t>(f.value) : 0;
    return f.err;
  }
  if (g_pendingCount >= 0) {
    *transferred = static_cast<std::uint32_t>(g_pendingCount);
    // Consumed once; -1 sends later queries to the native call again.
    g_pendingCount = -1;
    return kErrSuccess;
  }
  return NativeApi().GetOverlappedResult(h, ov, transferred, wait);
}

Err ReadFile(Handle h, void* buf, std::uint32_t size, std::uint32_t* read) {
  Fault f;
  if (!TakeFault(Op::kReadFile, &f)) return NativeApi().ReadFile(h, buf, size, read);
  if (f.value < 0) {
    *read = 0;
    return f.err;
  }
  // A value of zero or more shortens a real read and leaves the error to the native call: a value
  // of 4 with a size of 16 asks for 4 bytes.
  return NativeApi().ReadFile(
      h, buf, static_cast<std::uint32_t>(std::min<std::int64_t>(f.value, size)), read);
}

const OsApi kFaultApi = {
#define ZVX_FAULT_ENTRY(name, result, params, args, fault, contract) .name = name,
    ZVX_OS_OPERATIONS(ZVX_FAULT_ENTRY)
#undef ZVX_FAULT_ENTRY
};

}  // namespace

const char* OpName(Op op) {
  static constexpr const char* kNames[] = {
#define ZVX_OS_NAME(name, result, params, args, fault, contract) #name,
      ZVX_OS_OPERATIONS(ZVX_OS_NAME)
#undef ZVX_OS_NAME
  };
  // The names and the enum come from the same operation list, so the enum value is the index.
  return kNames[static_cast<int>(op)];
}

FaultInjector::FaultInjector() {
  FaultState& s = Plan();
  {
    std::lock_guard lock(s.mutex);
    // A nested injector must not clear anything, or the outer one would lose its plan and counts.
    if (s.depth++ > 0) return;  // shares the installed injector
    s.calls.clear();
    s.planned.clear();
    s.from.clear();
    s.fired = 0;
    s.handles.clear();
    s.blocks.clear();
  }
  g_pendingCount = -1;
  InstallTextFaults(true);
  InstallApi(&kFaultApi);
}

FaultInjector::~FaultInjector() {
  {
    std::lock_guard lock(Plan().mutex);
    if (--Plan().depth > 0) return;
  }
  InstallApi(nullptr);
  InstallTextFaults(false);
  // Drops leftover faults after the native tables are back, so a thread still inside a wrapper
  // finds none planned. The counts and live sets stay until the next outermost injector clears
  // them.
  Clear();
}

void FaultInjector::Inject(Op op, int nth, Fault fault) {
  std::lock_guard lock(Plan().mutex);
  // After 2 calls of the operation, an nth of 1 is stored under call 3. Planning the same call
  // again replaces its fault.
  Plan().planned[op][Plan().calls[op] + nth] = fault;
}

void FaultInjector::InjectFrom(Op op, int nth, Fault fault) {
  std::lock_guard lock(Plan().mutex);
  // Each operation holds one persistent fault, so a later call replaces the earlier start and
  // fault.
  Plan().from[op] = {Plan().calls[op] + nth, fault};
}

void FaultInjector::Clear() {
  std::lock_guard lock(Plan().mutex);
  // Only the plans go; call numbers, the fired count and the live sets carry on.
  Plan().planned.clear();
  Plan().from.clear();
  ClearTextFaults();
}

int FaultInjector::Fired() const {
  std::lock_guard lock(Plan().mutex);
  return Plan().fired + TextFaultsFired();
}

int FaultInjector::Calls(Op op) const {
  std::lock_guard lock(Plan().mutex);
  auto it = Plan().calls.find(op);
  return it == Plan().calls.end() ? 0 : it->second;
}

int FaultInjector::LiveHandles() const {
  std::lock_guard lock(Plan().mutex);
  return static_cast<int>(Plan().handles.size());
}

int FaultInjector::LiveBlocks() const {
  std::lock_guard lock(Plan().mutex);
  return static_cast<int>(Plan().blocks.size());
}

std::string FaultPoint::Describe() const {
  return std::string(what.text ? TextOpName(what.textOp) : OpName(what.op)) + " call " +
         std::to_string(nth) + (persistent ? " on" : "");
}

void SweepFaults(const std::vector<SweepOp>& ops, const std::function<int()>& run,
                 const std::function<void(const FaultPoint& point, int result,
                                          FaultInjector& injector)>& check) {
  for (const SweepOp& entry : ops) {
    // If a run makes two Alloc calls, the sweep tries 1 and 2, then 3 fires in neither mode and
    // ends this entry, after six runs in all. The run that fires nothing is checked too.
    for (int nth = 1;; ++nth) {
      int fired = 0;
      for (bool persistent : {false, true}) {
        // Must be the outermost injector: a nested one would keep the earlier fired count, so
        // every run would look hit and the loop would not end.
        FaultInjector injector;
        if (entry.text) {
          persistent ? injector.InjectFrom(entry.textOp, nth) : injector.Inject(entry.textOp, nth);
        } else if (persistent) {
          injector.InjectFrom(entry.op, nth, entry.fault);
        } else {
          injector.Inject(entry.op, nth, entry.fault);
        }
        const int result = run();
        // Read before the check, whose own calls could still trigger a fault.
        const bool hit = injector.Fired() > 0;
        fired += hit ? 1 : 0;
        check({entry, nth, persistent, hit}, result, injector);
      }
      if (fired == 0) break;
    }
  }
}

}  // namespace zvx::os
