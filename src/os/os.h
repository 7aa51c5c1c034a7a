// The operating-system interface of the core.
//
// Every call the library makes to the operating system goes through one table
// of operations, `OsApi`, made from the list in operations.h (which says what
// each operation does on each back-end). The win32 back-end fills it with real
// Win32 calls, the posix back-end maps the same operations onto Linux. Tests
// may install a wrapping table (tests/fault/fault.h) that makes any chosen call
// fail: InstallApi is the seam, and the library carries nothing of the wrapper.
//
// Conventions:
// - Operations that can fail return an `Err`: 0 on success, otherwise a Win32
//   error number (the posix back-end translates errno into the nearest one).
// - Handles are opaque; `kInvalidHandle` (all bits set) is never a valid one.
// - Nothing here throws.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "os/operations.h"

namespace zvx::os {

using Err = std::uint32_t;
using Handle = std::intptr_t;
using Window = std::intptr_t;  // 0 = no window

inline constexpr Handle kInvalidHandle = -1;
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;

// The Win32 error numbers the core and the back-ends name: X(constant,
// number, the Windows name). The posix back-end returns them for errno; the
// win32 back-end checks each number against the system's headers.
// kErrBrokenPipe: the other end of a connection or pipe closed or reset it,
// the posix back-end's report of a peer that can never take another byte.
// clang-format off
#define ZVX_OS_ERRORS(X)                                        \
  X(kErrSuccess,             0,    ERROR_SUCCESS)               \
  X(kErrInvalidFunction,     1,    ERROR_INVALID_FUNCTION)      \
  X(kErrFileNotFound,        2,    ERROR_FILE_NOT_FOUND)        \
  X(kErrAccessDenied,        5,    ERROR_ACCESS_DENIED)         \
  X(kErrInvalidHandle,       6,    ERROR_INVALID_HANDLE)        \
  X(kErrNotEnoughMemory,     8,    ERROR_NOT_ENOUGH_MEMORY)     \
  X(kErrGenFailure,          31,   ERROR_GEN_FAILURE)           \
  X(kErrSharingViolation,    32,   ERROR_SHARING_VIOLATION)     \
  X(kErrFileExists,          80,   ERROR_FILE_EXISTS)           \
  X(kErrInvalidParameter,    87,   ERROR_INVALID_PARAMETER)     \
  X(kErrBrokenPipe,          109,  ERROR_BROKEN_PIPE)           \
  X(kErrDiskFull,            112,  ERROR_DISK_FULL)             \
  X(kErrFilenameTooLong,     206,  ERROR_FILENAME_EXCED_RANGE)  \
  X(kErrIoIncomplete,        996,  ERROR_IO_INCOMPLETE)         \
  X(kErrIoPending,           997,  ERROR_IO_PENDING)            \
  X(kErrInvalidWindowHandle, 1400, ERROR_INVALID_WINDOW_HANDLE)
// clang-format on
#define ZVX_OS_ERROR(name, number, windows) inline constexpr Err name = number;
ZVX_OS_ERRORS(ZVX_OS_ERROR)
#undef ZVX_OS_ERROR

inline constexpr bool IsValid(Handle h) { return h != 0 && h != kInvalidHandle; }

// How a port is opened (CreateFileA dispositions).
enum class Disposition { kCreateAlways, kOpenExisting };

// The serial line settings record. Same layout as the Win32 DCB (28 bytes), so
// the win32 back-end passes it through unchanged.
struct Dcb {
  std::uint32_t DCBlength;
  std::uint32_t BaudRate;
  std::uint32_t fBinary : 1;
  std::uint32_t fParity : 1;
  std::uint32_t fOutxCtsFlow : 1;
  std::uint32_t fOutxDsrFlow : 1;
  std::uint32_t fDtrControl : 2;
  std::uint32_t fDsrSensitivity : 1;
  std::uint32_t fTXContinueOnXoff : 1;
  std::uint32_t fOutX : 1;
  std::uint32_t fInX : 1;
  std::uint32_t fErrorChar : 1;
  std::uint32_t fNull : 1;
  std::uint32_t fRtsControl : 2;
  std::uint32_t fAbortOnError : 1;
  std::uint32_t fDummy2 : 17;
  std::uint16_t wReserved;
  std::uint16_t XonLim;
  std::uint16_t XoffLim;
  std::uint8_t ByteSize;
  std::uint8_t Parity;
  std::uint8_t StopBits;
  char XonChar;
  char XoffChar;
  char ErrorChar;
  char EofChar;
  char EvtChar;
  std::uint16_t wReserved1;
};
static_assert(sizeof(Dcb) == 28, "Dcb must match the Win32 DCB layout");

inline constexpr std::uint32_t kDtrControlDisable = 0;
inline constexpr std::uint32_t kDtrControlHandshake = 2;
inline constexpr std::uint32_t kRtsControlDisable = 0;
inline constexpr std::uint32_t kRtsControlHandshake = 2;

// Same fields and order as the Win32 COMMTIMEOUTS.
struct CommTimeouts {
  std::uint32_t ReadIntervalTimeout;
  std::uint32_t ReadTotalTimeoutMultiplier;
  std::uint32_t ReadTotalTimeoutConstant;
  std::uint32_t WriteTotalTimeoutMultiplier;
  std::uint32_t WriteTotalTimeoutConstant;
};

// The record of one write: the event the system signals when a device write
// completes; without an event the write is a plain one (the capture file,
// opened for appending: every write lands at its end). `abort` is the connection's
// abort flag: a back-end whose writes wait inside WriteFile (posix) looks at it
// while waiting, so that a Cancel ends the wait; the win32 back-end leaves a
// write to its own time-out. `native` is the back-end's own storage for the
// system record (a Win32 OVERLAPPED on Windows).
struct Overlapped {
  Handle hEvent = kInvalidHandle;
  const std::atomic<bool>* abort = nullptr;
  alignas(8) unsigned char native[64] = {};
};

// Result of WaitForSingleObject / WaitForTwo.
inline constexpr std::uint32_t kWaitObject0 = 0;
inline constexpr std::uint32_t kWaitTimeout = 258;
inline constexpr std::uint32_t kWaitFailed = 0xFFFFFFFFu;

// How a file is opened by OpenFile. The two read modes open regular files
// only (a named pipe or a device is refused at once, without blocking). No
// create mode ever writes through a link (symbolic or hard) planted under
// the name.
enum class FileMode {
  kReadShareAll,   // read only, others may read, write and delete
  kReadExclusive,  // read only, no sharing
  kCreateWrite,    // create or truncate, write only
  // A new, empty file under the name for this opener alone, read and write:
  // whatever stands there is replaced, never written; a name that another
  // opener holds gives kErrSharingViolation.
  kCreateReadWrite,
  // A new file, read and write, for this opener alone; kErrFileExists when
  // anything stands under the name.
  kCreateNew,
  // As kReadExclusive, for a file read through once from its start (sent as
  // it is): on Windows a pipe too, whose open never waits there and whose
  // writer closing it ends the file; posix: regular files only (the open of
  // a FIFO without a writer would block).
  kReadStream,
};

// ---- dialogs -------------------------------------------------------------

// Dialog templates in the library's resources.
inline constexpr int kWatchDialogTemplate = 1000;
inline constexpr int kRetryDialogTemplate = 1001;
inline constexpr int kWatchCancelButtonId = 1000;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
// WM_USER+101: the watch dialog takes it as a close request.
inline constexpr int kUserCloseMessage = 0x0400 + 101;

// What a dialog's logic is told. The back-end translates its own messages.
enum class DialogMsg {
  kInit,       // WM_INITDIALOG
  kTimer,      // WM_TIMER; id = timer id
  kClose,      // WM_CLOSE
  kUserClose,  // WM_USER+101
  kCommand,    // WM_COMMAND, BN_CLICKED; id = control id (IDCANCEL for Esc)
  kNcDestroy,  // final destruction of the window
};

// The behaviour of a dialog, called on the thread that runs it.
class DialogLogic {
 public:
  virtual ~DialogLogic() = default;
  // Returns true when the message was handled.
  virtual bool OnMessage(Window w, DialogMsg msg, int id) = 0;
};

// ---- the table -----------------------------------------------------------

using ThreadProc = std::uint32_t (*)(void* arg);

// One entry per operation of operations.h, in its order.
struct OsApi {
#define ZVX_OS_ENTRY(name, result, params, args, fault, contract) result(*name) params;
  ZVX_OS_OPERATIONS(ZVX_OS_ENTRY)
#undef ZVX_OS_ENTRY
};

// The table in use. Starts as the back-end's own table.
const OsApi& Api();
// The back-end's own table, whatever is installed.
const OsApi& NativeApi();
// Installs a table (tests); nullptr restores the native one.
void InstallApi(const OsApi* api);

// Path separator of this system ("\\" on Windows, "/" elsewhere).
const char* PathSeparator();

}  // namespace zvx::os
