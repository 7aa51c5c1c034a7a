// The faults a printer of the emulator plays on purpose, each deterministic:
// what a caller's cancel, retry and error paths are tested against.
#pragma once

#include <string>
#include <vector>

namespace zvx::emulator {

// A printer's faults; a member below 0 is off. Byte counts are of one
// connection (the serial line: of the emulator's run).
struct Faults {
  long long stallAfter = -1;   // stop reading after this many bytes
  long long resumeAfter = -1;  // seconds a stall lasts (without: until the end)
  long long closeAfter = -1;   // close the connection after this many bytes
  long long resetAfter = -1;   // reset the connection after this many bytes
  long long slow = -1;         // bytes per second taken at most
  long long refuse = -1;       // 1: accept no connection

  // Whether the printer takes bytes slower than they come: its receive
  // window is kept small, as a printer's buffer is.
  bool Throttles() const { return slow > 0 || stallAfter >= 0; }
  bool Any() const;
};

// One --fault: `[N:]NAME[=VALUE]`, N the printer it applies to (0: every
// printer).
struct FaultSpec {
  int printer = 0;
  std::string name;
  long long value = 1;
};

// Reads `text` as a FaultSpec; false with `error` saying why.
bool ParseFault(const std::string& text, FaultSpec* spec, std::string* error);

// Sets the fault `spec` names in `faults`.
void Apply(const FaultSpec& spec, Faults* faults);

// Whether the fault can be played on a serial line (a line cannot be closed
// or refuse a caller: those are faults of a TCP printer).
bool OnSerialLine(const std::string& name);

// The faults in force as `--fault` gives them ("stall-after=100,slow=960"),
// or "" when there are none.
std::string Describe(const Faults& faults);

}  // namespace zvx::emulator
