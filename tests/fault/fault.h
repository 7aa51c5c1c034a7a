// Fault injection for tests: tables of operations that wrap the native ones
// (the OS table of os.h and the text table of text.h), let the Nth call of any
// operation fail (or report a chosen result), record the text calls, and
// count the handles, memory blocks and text objects still held. Installed
// through the seams the library has for it (InstallApi, InstallText); only
// tests link it, so the library ships nothing of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "os/os.h"
#include "os/text.h"

namespace zvx::os {

// One per operation of operations.h.
enum class Op {
#define ZVX_OS_OP(name, result, params, args, fault, contract) k##name,
  ZVX_OS_OPERATIONS(ZVX_OS_OP)
#undef ZVX_OS_OP
};

// The operation's name ("WriteFile"), for test messages.
const char* OpName(Op op);

// The operations of the text table, for its faults and its record of calls.
enum class TextOp {
  kCreateFont,
  kStockFont,
  kCreateDC,
  kCreateCompatibleDC,
  kSelectObject,
  kGetTextExtent,
  kCreateBitmap,
  kSetBitmapBits,
  kGetBitmapBits,
  kGetBitmapSize,
  kTextOut,
  kDeleteObject,
  kDeleteDC,
};

// One call through the table, in the order made.
struct TextCall {
  TextOp op;
  std::intptr_t handle = 0;  // the object or device context made, used or released
  int a = 0;                 // CreateBitmap: width; TextOut: x; GetTextExtent: cx (-1 failed);
                             // SetBitmapBits, GetBitmapBits: the size asked for
  int b = 0;                 // CreateBitmap: height; TextOut: y; GetTextExtent: cy
  std::string text;          // CreateDCA: the model name; TextOut: the text
};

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
// an injector made while another is installed shares its plan and counts (so
// a helper may make its own), and only the outermost one installs and
// restores the tables. Also:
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

  // The text table: the `nth` call of `op` from now on fails, that one and
  // every later one, or every one.
  void Inject(TextOp op, int nth = 1);
  void InjectFrom(TextOp op, int nth);
  void InjectAlways(TextOp op) { InjectFrom(op, 1); }
  // Every measurement from now on reports this extent (the real one is still made).
  void ForceExtent(int cx, int cy);
  // The text calls made, in order; those of one operation; the FontSpecs
  // given to CreateFontA (face names copied); fonts, bitmaps and device
  // contexts made and not yet released.
  std::vector<TextCall> TextCalls() const;
  std::vector<TextCall> CallsOf(TextOp op) const;
  std::vector<FontSpec> Fonts() const;
  int LiveTextObjects() const;
};

// What a fault sweep fails: an operation of the OS table (with the fault it
// does) or of the text table.
struct SweepOp {
  SweepOp(Op o, Fault f = {}) : op(o), fault(f) {}  // NOLINT(google-explicit-constructor)
  SweepOp(TextOp t) : text(true), textOp(t) {}      // NOLINT(google-explicit-constructor)
  bool text = false;
  Op op = Op::kAlloc;
  TextOp textOp = TextOp::kCreateFont;
  Fault fault;
};

// One point of a fault sweep: call `nth` of the operation fails, once or,
// when `persistent`, from then on.
struct FaultPoint {
  SweepOp what;
  int nth;
  bool persistent;
  bool fired;  // false: the run reached no such call (the sweep of it ends)
  bool Is(Op op, int n) const { return !what.text && what.op == op && nth == n; }
  bool Is(TextOp op, int n) const { return what.text && what.textOp == op && nth == n; }
  // "Alloc call 2", "CreateDC call 1 on" (for test messages).
  std::string Describe() const;
};

// Sweeps fault points in the manner of a fault simulator: for each entry of
// `ops`, call 1, 2, 3, ... of the operation fails, once and then from that
// call on, until a run fires no fault. Each run is `run` under a fresh
// injector (so no other injector may be alive); `check` follows every run,
// with the injector still installed (for its counts of live handles, blocks
// and objects; it may Clear the faults before it cleans up) and the run's
// result; the point says whether its fault fired.
void SweepFaults(
    const std::vector<SweepOp>& ops, const std::function<int()>& run,
    const std::function<void(const FaultPoint& point, int result, FaultInjector& injector)>& check);

// Installs (true) or removes the text table's wrapper, with a fresh record.
void InstallTextFaults(bool on);
// Faults fired in the text table since it was installed; its plan dropped.
int TextFaultsFired();
void ClearTextFaults();
// The text operation's name, for test messages.
const char* TextOpName(TextOp op);

}  // namespace zvx::os
