// The ports of the classic connection: port names become targets (target.h),
// driven by the connection's abort flag and the watcher's stall clock, and
// the overlapped write completes within the port's write time-out.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "os/call_note.h"
#include "os/posix/kernel/objects.h"
#include "os/posix/ports/port.h"
#include "os/posix/ports/probe.h"
#include "os/posix/ports/target.h"
#include "os/posix/posix_api.h"

namespace zvx::os::posix {

namespace {

// Write time-out of a port whose time-outs were never set (a printer port, or
// a terminal used as one): 2 ms per byte plus 2000 ms, as on a serial line.
constexpr CommTimeouts kDeviceTimeouts = {0, 0, 0, 2, 2000};

// The watcher's stall clock (dialogs.cpp), one for the process.
class WatcherClock final : public TransferSink {
 public:
  void Begins() override { TransferBegins(); }
  void Progress() override { TransferProgress(); }
  void Ends() override { TransferEnds(); }
};

// Never destroyed: the unload hook may close a port after the static objects are gone.
WatcherClock& Watcher() { return Lasting<WatcherClock, WatcherClock>(); }

// "LPT1".."LPT3" -> /dev/lp0..2, "COM1".."COM3" -> /dev/ttyS0..2, each
// redirected by ZVXLAB_<name>; anything else is a file name.
std::string DevicePath(const char* name) {
  std::string n = name;
  const bool lpt = n.size() == 4 && n.compare(0, 3, "LPT") == 0;
  const bool com = n.size() == 4 && n.compare(0, 3, "COM") == 0;
  if (!lpt && !com) return n;
  if (const char* env = std::getenv(("ZVXLAB_" + n).c_str()); env && *env) return env;
  const int index = n[3] - '1';
  return (lpt ? "/dev/lp" : "/dev/ttyS") + std::to_string(index);
}

// How long a write of `size` bytes may take on this port, in milliseconds
// (0: no limit), from the time-outs set on it or else those of a device.
std::uint64_t WriteBudgetMs(const Port& port, std::uint32_t size) {
  const CommTimeouts& t = port.timeoutsSet ? port.timeouts : kDeviceTimeouts;
  return std::uint64_t{t.WriteTotalTimeoutMultiplier} * size + t.WriteTotalTimeoutConstant;
}

// A write cut by the watcher's Cancel of a stall says so, in the log and as
// the call's failure.
void NoteStall(const Port& port) try {
  const long seconds = StalledAfter();
  if (seconds == 0) return;
  LogMessage("WriteFile", port.name.c_str(),
             ("took no byte for " + std::to_string(seconds) +
              " s, so the stall limit (ZVXLAB_STALL_SECONDS) cancelled the send")
                 .c_str());
} catch (...) {  // no memory for the message: the cancel code says enough
}

}  // namespace

void PortDeleter::operator()(Port* p) const { delete p; }

Err OpenPort(const char* name, Disposition disp, Handle* out) try {
  *out = kInvalidHandle;
  const std::string target = DevicePath(name);
  std::unique_ptr<FileObject> f(new (std::nothrow) FileObject);
  if (!f) return kErrNotEnoughMemory;
  f->port.reset(new (std::nothrow) Port);
  if (!f->port) return kErrNotEnoughMemory;
  Port& port = *f->port;
  port.driver.sink = &Watcher();
  port.opener = GetCurrentProcessId();
  const Opening how{.serial = std::strncmp(name, "COM", 3) == 0,
                    .capture = disp == Disposition::kCreateAlways};
  Opened opened;
  if (Err err = OpenTarget(target, how, port.driver, &opened); err != kErrSuccess) {
    if (!opened.why.empty()) LogMessage("OpenPort", opened.where.c_str(), opened.why.c_str());
    return err;
  }
  port.target = std::move(opened.target);
  port.name = target;
  port.keepsLine = how.serial && port.target->Type() == TargetType::kOther;
  EndRetrySeries();
  *out = ToHandle(f.release());
  return kErrSuccess;
} catch (...) {  // a name or message could not be made
  return kErrNotEnoughMemory;
}

Err ProbePortTarget(const char* name, std::string* where, std::string* why) try {
  return ProbeTarget(DevicePath(name), where, why);
} catch (...) {
  return kErrNotEnoughMemory;
}

Err WriteFile(Handle h, const void* data, std::uint32_t size, std::uint32_t* written,
              Overlapped* ov) {
  auto* f = FromHandle<FileObject>(h);
  if (!f || !f->port) return kErrInvalidHandle;
  Port& port = *f->port;
  port.driver.abort = ov->abort;
  std::uint32_t count = 0;
  const std::uint32_t notes = ThisCall().notes;
  const Err err = port.target->Write(static_cast<const unsigned char*>(data), size,
                                     WriteBudgetMs(port, size), &count);
  // The target's own reason, where it gave one, says more than the stall.
  if (count < size && port.driver.Aborted() && ThisCall().notes == notes) NoteStall(port);
  *written = count;
  std::memcpy(ov->native, &count, sizeof count);
  if (IsValid(ov->hEvent)) SetEvent(ov->hEvent);
  return err;
}

Err GetOverlappedResult(Handle, Overlapped* ov, std::uint32_t* transferred, bool) {
  std::memcpy(transferred, ov->native, sizeof *transferred);
  return kErrSuccess;
}

Err GetFileSize(Handle h, std::uint64_t* size) {
  auto* f = FromHandle<FileObject>(h);
  if (!f) return kErrInvalidHandle;
  struct stat st {};
  if (::fstat(f->port ? f->port->target->Descriptor() : f->fd, &st) != 0) return ErrnoToErr(errno);
  *size = static_cast<std::uint64_t>(st.st_size);
  return kErrSuccess;
}

Err CloseHandle(Handle h) {
  if (!IsValid(h)) return kErrInvalidHandle;
  auto* o = reinterpret_cast<Object*>(h);
  if (auto* f = FromHandle<FileObject>(h)) {
    if (f->port && f->port->opener == GetCurrentProcessId()) f->port->target->Finish();
    if (f->fd >= 0) ::close(f->fd);
  }
  if (auto* t = FromHandle<ThreadObject>(h)) CloseThread(t);
  delete o;
  return kErrSuccess;
}

}  // namespace zvx::os::posix
