// OpenPort, ClosePort and the line settings of the one connection.
#include "transport/connection.h"

#include <cstring>

#include "module/new_object.h"
#include "module/state_guard.h"
#include "transport/error_detail.h"
#include "transport/send.h"
#include "watch/retry_dialog.h"
#include "watch/watch_dialog.h"
#include "zvxlab.h"
#include "zvxlab_codes.h"

namespace zvx::transport {

namespace {

constexpr std::uint32_t kQueueSize = 4096;
constexpr std::uint32_t kOpenBaud = 9600;
constexpr std::uint32_t kWriteTimeoutConstantMs = 2000;

// Set while an OpenPort waits in its open-retry dialog with the library's
// lock let go; any OpenPort meanwhile (from that dialog's message loop or
// another thread) makes one plain attempt and shows no second dialog.
bool g_retryInProgress = false;

constexpr const char* kPortNames[kPortCount] = {"PBuffi.txt", "LPT1", "LPT2", "LPT3",
                                                "COM1",       "COM2", "COM3"};

bool IsSerial(int port) { return port >= 4; }

// Closes the port after a failed serial set-up, so that a new OpenPort may follow.
int ClosePortHandle(int code) {
  Connection& c = Conn();
  os::Api().CloseHandle(c.port);
  c.port = os::kInvalidHandle;
  return code;
}

int SetUpSerialLine() {
  Connection& c = Conn();
  const os::OsApi& api = os::Api();
  api.SetupComm(c.port, kQueueSize, kQueueSize);
  if (api.GetCommState(c.port, &c.dcb) != os::kErrSuccess)
    return ClosePortHandle(ZVX_E_GET_COMM_STATE);
  FillLineSettings(kOpenBaud, 0);
  if (api.SetCommState(c.port, &c.dcb) != os::kErrSuccess)
    return ClosePortHandle(ZVX_E_SET_COMM_STATE);
  os::CommTimeouts t{};
  if (api.GetCommTimeouts(c.port, &t) != os::kErrSuccess)
    return ClosePortHandle(ZVX_E_GET_COMM_TIMEOUTS);
  t.ReadIntervalTimeout = 0;
  t.ReadTotalTimeoutMultiplier = 0;
  t.ReadTotalTimeoutConstant = 0;
  t.WriteTotalTimeoutMultiplier = 19200u / c.dcb.BaudRate;
  t.WriteTotalTimeoutConstant = kWriteTimeoutConstantMs;
  if (api.SetCommTimeouts(c.port, &t) != os::kErrSuccess)
    return ClosePortHandle(ZVX_E_SET_COMM_TIMEOUTS);
  return 0;
}

// Runs the open-retry dialog with the library's lock let go, so that other
// calls go on meanwhile (and find no port open). A dialog that cannot be
// made (-1) answers as Exit.
std::intptr_t AskToRetry() {
  g_retryInProgress = true;
  std::intptr_t answer;
  {
    module::LockReleased released;
    answer = watch::TheRetryDialog().DoModal();
  }
  g_retryInProgress = false;
  return answer == -1 ? os::kIdCancel : answer;
}

// Opens the port, showing the retry dialog after every failed attempt; while
// another call's dialog is up, one attempt only.
int OpenWithRetry(int port) {
  const bool prompt = !g_retryInProgress;
  Connection& c = Conn();
  const os::Disposition disp =
      port == 0 ? os::Disposition::kCreateAlways : os::Disposition::kOpenExisting;
  for (;;) {
    os::Handle h = os::kInvalidHandle;
    if (os::Api().OpenPort(kPortNames[port], disp, &h) == os::kErrSuccess && os::IsValid(h)) {
      c.port = h;
      c.captureMode = port == 0;
      return 0;
    }
    if (!prompt || AskToRetry() == os::kIdCancel) return ZVX_E_OPEN_GAVE_UP;
    // Another thread may have opened a port while the lock was let go.
    if (IsPortOpen()) return ZVX_E_ALREADY_OPEN;
  }
}

unsigned char* AllocBuffer() {
  auto* p = static_cast<unsigned char*>(os::Api().Alloc(kBufferSize));
  if (p) std::memset(p, 0, kBufferSize);
  return p;
}

// Creates an unnamed manual-reset event, not signalled.
bool MakeEvent(os::Handle* out) {
  if (os::Api().CreateEvent(true, false, out) != os::kErrSuccess || !os::IsValid(*out)) {
    *out = os::kInvalidHandle;
    return false;
  }
  os::Api().ResetEvent(*out);
  return true;
}

int FailOpen(int code) {
  CloseConnection();
  return code;
}

// Waits until the watch dialog reports ready (0) or ends before that
// (ZVX_E_WATCHER_ENDED_EARLY).
// Blocks on both events; the ready event wins when both are set.
int WaitForDialog() {
  Connection& c = Conn();
  const os::OsApi& api = os::Api();
  for (;;) {
    if (api.WaitForSingleObject(c.readyEvent, 0) == os::kWaitObject0) return 0;
    if (api.WaitForSingleObject(c.closedEvent, 0) == os::kWaitObject0)
      return FailOpen(ZVX_E_WATCHER_ENDED_EARLY);
    api.WaitForTwo(c.readyEvent, c.closedEvent, os::kInfinite);
  }
}

void CloseEvent(os::Handle& h) {
  if (os::IsValid(h)) os::Api().CloseHandle(h);
  h = os::kInvalidHandle;
}

}  // namespace

Connection& Conn() {
  static Connection connection;
  return connection;
}

bool IsPortOpen() { return os::IsValid(Conn().port); }

void FillLineSettings(std::uint32_t baud, int handshaking) {
  os::Dcb& d = Conn().dcb;
  const bool on = handshaking != 0;
  d.DCBlength = sizeof(os::Dcb);
  d.BaudRate = baud;
  d.fBinary = 1;
  d.fParity = 1;
  d.fOutxCtsFlow = on;
  d.fOutxDsrFlow = on;
  d.fDtrControl = on ? os::kDtrControlHandshake : os::kDtrControlDisable;
  d.fDsrSensitivity = 0;
  d.fTXContinueOnXoff = 0;
  d.fOutX = 0;
  d.fInX = 0;
  d.fErrorChar = 0;
  d.fNull = 0;
  d.fRtsControl = on ? os::kRtsControlHandshake : os::kRtsControlDisable;
  d.fAbortOnError = 0;
  d.XonLim = 2048;
  d.XoffLim = 3072;
  d.ByteSize = 8;
  d.Parity = 0;    // NOPARITY
  d.StopBits = 0;  // ONESTOPBIT
  d.XonChar = 0x11;
  d.XoffChar = 0x13;
}

int OpenConnection(int port) {
  Connection& c = Conn();
  if (IsPortOpen()) return ZVX_E_ALREADY_OPEN;
  if (port < 0 || port >= kPortCount) return ZVX_E_BAD_PORT_NUMBER;
  if (int r = OpenWithRetry(port); r != 0) return r;
  c.owner = os::Api().GetCurrentProcessId();
  if (IsSerial(port)) {
    if (int r = SetUpSerialLine(); r != 0) return r;
  }
  c.abort.store(false);
  watch::ArmWatchTarget(true);  // a Cancel from now on belongs to this connection
  Record(0);
  if (!(c.commandBuffer = AllocBuffer())) return FailOpen(ZVX_E_NO_COMMAND_BUFFER);
  if (!(c.workBuffer = AllocBuffer())) return FailOpen(ZVX_E_NO_WORK_BUFFER);
  if (!MakeEvent(&c.readyEvent)) return FailOpen(ZVX_E_NO_READY_EVENT);
  if (!MakeEvent(&c.closedEvent)) return FailOpen(ZVX_E_NO_CLOSED_EVENT);
  c.overlapped.hEvent = os::kInvalidHandle;
  c.overlapped.abort = &c.abort;
  c.dialog = module::NewObject<watch::WatchDialog>(c.readyEvent, c.closedEvent, &c.abort);
  if (!c.dialog) return FailOpen(ZVX_E_NO_DIALOG_OBJECT);
  c.thread = module::NewObject<watch::ThreadOpen>(c.dialog);
  if (!c.thread) return FailOpen(ZVX_E_NO_THREAD_OBJECT);
  if (!c.thread->CreateThread()) {
    module::DeleteObject(c.thread);
    c.thread = nullptr;
    return FailOpen(ZVX_E_NO_THREAD);
  }
  if (c.thread->Resume() > 1) return FailOpen(ZVX_E_RESUME_FAILED);
  c.threadStarted = true;
  return WaitForDialog();
}

void CloseConnection() {
  Connection& c = Conn();
  const os::OsApi& api = os::Api();
  watch::ArmWatchTarget(false);
  c.captureMode = false;
  Record(-1);
  api.Free(c.commandBuffer);
  c.commandBuffer = nullptr;
  api.Free(c.workBuffer);
  c.workBuffer = nullptr;
  // A child made by fork after OpenPort holds a copy of the connection
  // without its watch thread: it lets go of its copy of the port (the
  // parent's transfer goes on untouched) and forgets the rest, waiting for
  // nothing of the parent's.
  if (c.owner != api.GetCurrentProcessId()) {
    if (IsPortOpen()) api.CloseHandle(c.port);
    c.port = os::kInvalidHandle;
    c.dialog = nullptr;
    c.thread = nullptr;
    c.threadStarted = false;
    c.readyEvent = c.closedEvent = c.overlapped.hEvent = os::kInvalidHandle;
    return;
  }
  if (IsPortOpen()) {
    api.ClearCommError(c.port);
    api.CloseHandle(c.port);
  }
  c.port = os::kInvalidHandle;
  if (c.dialog) {
    if (c.threadStarted) {
      if (c.dialog->WindowExists()) api.SendClose(c.dialog->GetWindow());
      api.WaitForSingleObject(c.closedEvent, os::kInfinite);
      c.thread->WaitForEnd();
    }
    module::DeleteObject(c.dialog);
    c.dialog = nullptr;
  }
  CloseEvent(c.readyEvent);
  CloseEvent(c.closedEvent);
  CloseEvent(c.overlapped.hEvent);
  module::DeleteObject(c.thread);
  c.thread = nullptr;
  c.threadStarted = false;
}

}  // namespace zvx::transport

extern "C" ZVX_API int ZVX_CALL OpenPort(int port) {
  zvx::module::StateGuard guard;
  // Its failures leave the register as it was (or -1 from the close after
  // a failed set-up); their detail says what was tried and why it failed.
  const int result = zvx::transport::OpenConnection(port);
  return result == 0 ? 0 : zvx::transport::ReportUnrecorded(result);
}

extern "C" ZVX_API void ZVX_CALL ClosePort(void) {
  zvx::module::StateGuard guard;
  zvx::transport::CloseConnection();
}
