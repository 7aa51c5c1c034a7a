// Closes a connection the program left open when the library is unloaded or
// the process ends, so that the watch thread ends while everything it uses
// still exists, and frees the fonts kept realised between calls. Windows ends
// the DLL's threads itself at process end (and GDI keeps its own fonts).
#if !defined(_WIN32)

#include "module/state_guard.h"
#include "os/posix/ports/target.h"
#include "os/text.h"
#include "transport/connection.h"
#include "transport/send.h"

namespace {

// How long the hook waits for a call still running on another thread; that
// call is cancelled first, so it ends within moments unless it is stuck.
constexpr unsigned kWaitForCallMs = 500;

// Runs after the library's static objects are destroyed: everything the close
// path uses is made on first use and never destroyed.
__attribute__((destructor)) void CloseAtUnload() {
  zvx::os::posix::ProcessEnds();  // a hung server holds the close up briefly
  zvx::transport::Connection& c = zvx::transport::Conn();
  if (!zvx::module::TryLockFor(0)) {
    zvx::transport::RequestAbort();  // a send in progress ends at once
    if (!zvx::module::TryLockFor(kWaitForCallMs)) return;
  }
  if (zvx::transport::IsPortOpen() || c.dialog) zvx::transport::CloseConnection();
  zvx::os::ReleaseKeptFonts();
  zvx::module::Unlock();
}

}  // namespace

#endif
