// Fault injection for tests: a table of operations that wraps the native one,
// lets the Nth call of any operation fail (or report a chosen result) and
// counts the handles and memory blocks still held.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "os/os.h"

namespace zvx::os {

// One per operation of operations.h.
enum class Op {
#define ZVX_OS_OP(name, result, params, args, fault, contract) k##name,
  ZVX_OS_OPERATIONS(ZVX_OS_OP)
#undef ZVX_OS_OP
};

// The operation's name ("WriteFile"), for test messages.
const char* OpName(Op op);

// What an injected call does instead of its work.
struct Fault {
  Err err = kErrGenFailure;  // the error it returns (ops that return an Err)
  // For kWriteFile and kReadFile: when >= 0, the call really transfers
  // min(value, size) bytes and reports `value` as its count (a short or an
  // over-long write). For kWriteFile with err kErrSuccess: the write is made
  // all the same (shortened when value >= 0). For kWriteFile with err
  // kErrIoPending: the write is done, reported pending, and the next
  // GetOverlappedResult gives its count.
  // For kResumeThread, kRunModalDialog, kWaitFor*, kGetCurrentDirectory and
  // kIsWindow: the value returned.
  std::int64_t value = -1;
  // Called first, on the thread that makes the call (e.g. to press Cancel
  // while a write is under way).
  void (*hook)() = nullptr;
};

// The plan and the counts live for the whole process, not in the injector:
// a thread of the library (the watch thread) may still be inside a wrapped
// call when the injector goes away, and then finds no fault and no freed state.
class FaultInjector {
 public:
  // Installs the wrapping table with an empty plan and counts; the
  // destructor restores the native table.
  FaultInjector();
  ~FaultInjector();
  FaultInjector(const FaultInjector&) = delete;
  FaultInjector& operator=(const FaultInjector&) = delete;

  // The `nth` call of `op` from now on (1 = the next one) does `fault`.
  void Inject(Op op, int nth, Fault fault = {});
  // The `nth` call of `op` from now on and every later one do `fault`.
  void InjectFrom(Op op, int nth, Fault fault = {});
  // Every call of `op` from now on does `fault`, until Clear.
  void InjectAlways(Op op, Fault fault = {}) { InjectFrom(op, 1, fault); }
  void Clear();

  // Calls of `op` made since the injector was installed, and faults fired.
  int Calls(Op op) const;
  int Fired() const;
  // Handles made through the table and not yet closed, memory blocks not yet freed.
  int LiveHandles() const;
  int LiveBlocks() const;
};

// One point of a fault sweep: call `nth` of `op` does `fault`, once or, when
// `persistent`, from then on.
struct FaultPoint {
  Op op;
  int nth;
  bool persistent;
  Fault fault;
};

// The faults a sweep tries, one operation at a time.
struct SweepOp {
  Op op;
  Fault fault = {};
};

// Sweeps fault points in the manner of a fault simulator: for each entry of
// `ops`, call 1, 2, 3, ... of the operation fails, once and then from that
// call on, until a run fires no fault. Each run is `run` under a fresh
// injector; `check` follows every run that fired, with the injector still
// installed (for its counts of live handles and blocks) and the run's result.
void SweepFaults(const std::vector<SweepOp>& ops, const std::function<int()>& run,
                 const std::function<void(const FaultPoint& point, int result,
                                          const FaultInjector& injector)>& check);

}  // namespace zvx::os
