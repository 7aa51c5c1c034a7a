// Where a printer of the emulator takes its bytes from: a TCP listener or a
// pseudo-terminal. Each runs on a thread of its own, waiting in poll() with
// time-outs (never spinning) on its descriptors and a wake-up descriptor.
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "emulator/address.h"
#include "emulator/faults.h"
#include "emulator/intake.h"
#include "emulator/model.h"
#include "emulator/printer.h"

namespace zvx::emulator {

class Port {
 public:
  virtual ~Port();
  Port(const Port&) = delete;
  Port& operator=(const Port&) = delete;

  // The status the printer starts with (kind, address, faults).
  virtual PrinterStatus Status() const = 0;
  // Serves `printer` until Stop; then closes every connection.
  virtual void Run(Printer& printer, Emulator& model) = 0;
  // From any thread: Run returns soon after, the bytes read so far
  // interpreted.
  void Stop();
  // From any thread: Run looks again at the model (a pause).
  void Wake() const;

 protected:
  Port();
  bool Stopping() const { return stopping_.load(); }
  int WakeFd() const { return wake_; }
  void Drain() const;

 private:
  std::atomic<bool> stopping_{false};
  int wake_ = -1;
};

// Listens at `address` (or, with `refuse`, only holds it: connections are
// refused). Null with `error` set when the address cannot be taken.
std::unique_ptr<Port> MakeTcpPort(const Address& address, const Faults& faults, std::string* error);
// A new pseudo-terminal, raw, its slave held open so that callers come and
// go; `baud` (0: none) paces it at 10 bits a byte.
std::unique_ptr<Port> MakeSerialPort(long long baud, const Faults& faults, std::string* error);

// What a fault that starts or ends tells, and the status it leaves.
void TellStall(Printer& printer, Emulator& model, const Intake& intake, bool resumed);

// Milliseconds until `when` for poll(), rounded up; -1 for none.
int PollTimeout(const std::optional<Clock::time_point>& when, Clock::time_point now);

}  // namespace zvx::emulator
