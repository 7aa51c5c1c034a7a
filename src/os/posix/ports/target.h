// Port targets: what the value of a port name leads to (a device or file, a
// pipe, a TCP connection, a job on a CUPS queue, a USB printer), each one
// object behind this interface.
//
// Whoever drives a target gives it a Driver of its own: the abort flag its
// writes watch and the sink of its stall clock. So many targets can be
// written at once, each cancelled and watched apart from the others; the
// classic connection passes its own flag and the watcher's clock (ports.cpp).
// A target is used by one thread at a time; its abort flag may be set from any.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "os/os.h"

namespace zvx::os::posix {

// The stall clock of whoever cancels a transfer that takes no byte for too
// long, as the targets' writes run it.
class TransferSink {
 public:
  // A write starts: the clock starts, unless it is running.
  virtual void Begins() = 0;
  // The target took bytes: the clock starts again.
  virtual void Progress() = 0;
  // A write put out everything or saw the abort flag, or the target opened
  // or closed: the clock stops.
  virtual void Ends() = 0;

 protected:
  ~TransferSink() = default;
};

// What drives a target; it outlives the target. `abort` (null: none) ends a
// write early when set, and makes the close cancel what is under way; the
// sink is required.
struct Driver {
  const std::atomic<bool>* abort = nullptr;
  TransferSink* sink = nullptr;
  bool Aborted() const { return abort && abort->load(); }
};

// What a target is to the port around it.
enum class TargetType {
  kFile,      // a regular file: written at once at its end, no time-out; the stall clock
              // runs only while it takes nothing
  kTerminal,  // a terminal: the line settings are applied to its descriptor
  kOther,     // a device, a pipe, a connection, a job: written within a time-out
};

class Target {
 public:
  explicit Target(const Driver& driver) : driver_(driver) {}
  // Releases what the target holds (its descriptor, its connection), without
  // finishing anything.
  virtual ~Target() = default;
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  virtual TargetType Type() const = 0;
  // The descriptor written to, -1 for none (a queue's job).
  virtual int Descriptor() const { return -1; }

  // Writes `size` bytes within `budgetMs` milliseconds (0: no limit), ending
  // early when the abort flag is set; a regular file takes them at once.
  // 0 with *written, which is short after the time-out or a Cancel; an error
  // only when nothing was written.
  virtual Err Write(const unsigned char* data, std::uint32_t size, std::uint64_t budgetMs,
                    std::uint32_t* written) = 0;
  // A write saw the abort flag: what cannot go on ends (a queue's job is
  // cancelled on its server). Called by Write.
  virtual void Cancel() {}
  // The target closes: the last bytes are let out, the job is finished (or
  // cancelled when the abort flag is set), the clock stops. Before the
  // destructor, once.
  virtual void Finish() {}

 protected:
  const Driver& driver_;
};

// How a target is opened.
struct Opening {
  bool serial = false;   // a serial port name's: a device is opened for reading too
  bool capture = false;  // the capture file: a regular file made afresh and emptied
};

// What an open leaves: the target, or why there is none, with `where` the
// name that reason goes with (the value, or the device it led to).
struct Opened {
  std::unique_ptr<Target> target;
  std::string where;
  std::string why;  // empty when there is nothing to say (no memory)
};

// The process is ending (the library's unload hook closes what was left
// open): from now on a target waits for a server a second or two at most and
// then gives its job up. ProcessEnding says whether ProcessEnds was called.
void ProcessEnds();
bool ProcessEnding();

// Opens `target` (the value of a port name: a path, or a scheme of
// schemes.cpp) for this process alone, driven by `driver`, which it stops the
// clock of. Does not wait for a device; a connection waits up to 5 s, a job
// up to the server's time-out. 0 with out->target, else an error and why.
Err OpenTarget(const std::string& target, const Opening& how, const Driver& driver, Opened* out);

// Whether `target` can be reached now: sends nothing and creates no job.
// `where` is the target, with the device it led to in parentheses; an error
// with why when it cannot be reached.
Err ProbeTarget(const std::string& target, std::string* where, std::string* why);

}  // namespace zvx::os::posix
