// The one list of the operations the core asks of the operating system.
//
// Everything else is made from it: the table `OsApi` (os.h), the back-ends'
// declarations and tables, and the tests' fault wrapper with its `Op` enum
// and the operation names (tests/fault/fault.h). To add an operation, add a
// row here and write it in each back-end; the compiler finds every place that
// is still missing.
//
// X(name, result, (parameters), (arguments), fault, contract)
// - fault: what the fault wrapper does with the operation:
//   kErr     it returns an Err; a fault returns Fault::err;
//   kValue   it returns a value; a fault returns Fault::value;
//   kHandle  it makes the handle *out (tracked until CloseHandle); a fault
//            returns Fault::err with *out invalid;
//   kNone    it cannot fail and is passed through;
//   kCustom  the wrapper has its own code for it (tests/fault/fault.cpp).
// - contract: on which thread it runs, whether it may block and for how
//   long, what it returns.
#pragma once

// clang-format off
#define ZVX_OS_OPERATIONS(X)                                                                       \
  /* ---- memory ---- */                                                                           \
  X(Alloc, void*, (std::size_t size), (size), kCustom,                                             \
    "Any thread; never blocks. A block of `size` bytes, null when there is no memory.")            \
  X(Free, void, (void* p), (p), kCustom,                                                           \
    "Any thread; never blocks. Releases a block of Alloc; null is harmless.")                      \
  /* ---- ports and the capture file ---- */                                                       \
  X(OpenPort, Err, (const char* name, Disposition disp, Handle* out), (name, disp, out), kHandle,  \
    "Caller's thread; does not wait for a device. Opens \"PBuffi.txt\", LPT1..3 or COM1..3 "       \
    "for this process alone, the capture file for appending (win32: no sharing, devices "         \
    "overlapped, the capture file plain; posix: the device the port maps to, non-blocking, an "    \
    "exclusive lock, a terminal in raw mode, the capture file never through a link nor into "      \
    "another user's file, which is replaced, or refused (5) where the folder keeps it; a tcp:// "  \
    "target connects within 5 s, a cups:// one creates its job). 0 with *out, else the "           \
    "system's error (a port another process holds: 32).")                                          \
  X(WriteFile, Err, (Handle h, const void* data, std::uint32_t size, std::uint32_t* written,       \
                     Overlapped* ov), (h, data, size, written, ov), kCustom,                       \
    "Caller's thread. One write: a device's overlapped, signalling ov's event; without an event "  \
    "a plain write at the end of the capture file. win32: 0 when it completed at once (*written "  \
    "set), 997 (pending, devices only) or the error. posix: always completes before it returns: "  \
    "a regular file at once (one that takes nothing, a full file system, runs the stall clock "    \
    "until it takes bytes again); a device, pipe or terminal within its write time-out (2 ms per " \
    "byte + 2000 ms unless SetCommTimeouts said otherwise), ending early with the bytes so far "   \
    "when ov->abort is set (looked at every 100 ms); 0 with fewer bytes at the time-out, an "      \
    "error only when nothing was written (109: the other end closed or reset the connection, a "   \
    "pipe's reader left; win32: as the system reports it).")                                       \
  X(GetOverlappedResult, Err, (Handle h, Overlapped* ov, std::uint32_t* transferred, bool wait),   \
    (h, ov, transferred, wait), kCustom,                                                           \
    "Caller's thread; with `wait` blocks until the write of `ov` ends (win32: within the port's "  \
    "time-out). The write's count in *transferred, also on failure; 0 or the error.")              \
  X(GetFileSize, Err, (Handle h, std::uint64_t* size), (h, size), kErr,                            \
    "Caller's thread; never blocks. The file's size now (posix: one fstat); 0 or the error.")      \
  X(CloseHandle, Err, (Handle h), (h), kCustom,                                                    \
    "Any thread. Closes a port, file, event or thread handle (a thread never resumed is "          \
    "discarded without running; one still running goes on). posix: a port lets its last bytes "    \
    "out (tcp://: 5 s at most, none after a Cancel) and finishes its job (cups://: as long as the "\
    "stall limit and the server's time-out allow, 2 s at the process's end, then given up). 0, "   \
    "or 6 for a bad handle.")                                                                      \
  /* ---- serial lines ---- */                                                                     \
  X(SetupComm, Err, (Handle h, std::uint32_t inQueue, std::uint32_t outQueue),                     \
    (h, inQueue, outQueue), kErr,                                                                  \
    "Caller's thread; never blocks. Driver queue sizes (posix: accepted, nothing to set). "        \
    "0, or 1 when the port is not a serial line.")                                                 \
  X(GetCommState, Err, (Handle h, Dcb* dcb), (h, dcb), kErr,                                       \
    "Caller's thread; never blocks. The line's settings as a DCB; 0, 1 (not a serial line) or "    \
    "the error.")                                                                                  \
  X(SetCommState, Err, (Handle h, const Dcb* dcb), (h, dcb), kErr,                                 \
    "Caller's thread; never blocks. Applies the DCB (posix: termios, CRTSCTS for handshaking); "    \
    "0, 1 (not a serial line), 87 (a rate or format the line refuses) or the error.")              \
  X(GetCommTimeouts, Err, (Handle h, CommTimeouts* t), (h, t), kErr,                               \
    "Caller's thread; never blocks. The line's time-outs; 0 or 1 (not a serial line).")            \
  X(SetCommTimeouts, Err, (Handle h, const CommTimeouts* t), (h, t), kErr,                         \
    "Caller's thread; never blocks. Sets the time-outs WriteFile keeps; 0 or 1.")                  \
  X(ClearCommError, Err, (Handle h), (h), kErr,                                                    \
    "Caller's thread; never blocks. Clears the line's error state; 0 or 1.")                       \
  /* ---- events, waits and threads ---- */                                                        \
  X(CreateEvent, Err, (bool manualReset, bool initialState, Handle* out),                          \
    (manualReset, initialState, out), kHandle,                                                     \
    "Any thread; never blocks. An unnamed event; 0 with *out, or 8 (no memory).")                  \
  X(SetEvent, Err, (Handle h), (h), kErr,                                                          \
    "Any thread; never blocks. Signals the event, releasing its waiters; 0 or 6.")                 \
  X(ResetEvent, Err, (Handle h), (h), kErr,                                                        \
    "Any thread; never blocks. Clears the event; 0 or 6.")                                         \
  X(WaitForSingleObject, std::uint32_t, (Handle h, std::uint32_t timeoutMs), (h, timeoutMs),       \
    kValue,                                                                                        \
    "Any thread; blocks up to `timeoutMs` (kInfinite: until signalled) for an event or the end "   \
    "of a thread. kWaitObject0, kWaitTimeout or kWaitFailed.")                                     \
  X(WaitForTwo, std::uint32_t, (Handle first, Handle second, std::uint32_t timeoutMs),             \
    (first, second, timeoutMs), kValue,                                                            \
    "Any thread; blocks like WaitForSingleObject until either is signalled: kWaitObject0 + its "   \
    "index (the first wins when both are), kWaitTimeout or kWaitFailed.")                          \
  X(Sleep, void, (std::uint32_t ms), (ms), kNone,                                                  \
    "Any thread; blocks for `ms` milliseconds.")                                                   \
  X(CreateThread, Err, (ThreadProc proc, void* arg, Handle* out), (proc, arg, out), kHandle,       \
    "Caller's thread; never blocks. A thread made suspended that runs proc(arg) once resumed; "    \
    "0 with *out, or 8 when no thread can be made.")                                               \
  X(ResumeThread, std::uint32_t, (Handle h), (h), kValue,                                          \
    "Caller's thread; never blocks. The previous suspend count (1 for a new thread), or "          \
    "0xFFFFFFFF on failure.")                                                                      \
  /* ---- dialogs ---- */                                                                          \
  X(RunModalDialog, std::intptr_t, (int templateId, DialogLogic* logic), (templateId, logic),      \
    kValue,                                                                                        \
    "The dialog's thread; blocks until the dialog ends and returns what EndDialog gave, or -1 "    \
    "when its window cannot be made (then `logic` hears nothing). posix: windowless; the retry "   \
    "prompt answers Exit at once unless ZVXLAB_OPEN_RETRY_SECONDS asks for retries, and the "      \
    "watcher presses Cancel after ZVXLAB_STALL_SECONDS without a byte taken (each number whole "   \
    "seconds up to 366 days, a larger one taken as that, another refused for the default, "        \
    "either logged).")                                                                             \
  X(SetTimer, Err, (Window w, int id, std::uint32_t periodMs), (w, id, periodMs), kErr,            \
    "The dialog's thread; never blocks. Starts timer `id` of the window; 0 or 1400 (no window).")  \
  X(KillTimer, Err, (Window w, int id), (w, id), kErr,                                             \
    "The dialog's thread; never blocks. Stops the timer; 0 or 1400.")                              \
  X(EndDialog, Err, (Window w, std::intptr_t result), (w, result), kErr,                           \
    "The dialog's thread; never blocks. Ends the modal run with `result`; 0 or 1400.")             \
  X(IsWindow, bool, (Window w), (w), kValue,                                                       \
    "Any thread; never blocks. Whether the window exists now.")                                    \
  X(SendClose, void, (Window w), (w), kNone,                                                       \
    "Any thread but the dialog's; blocks until the dialog's thread has handled WM_CLOSE. A "       \
    "window that has gone ignores it.")                                                            \
  X(PostCommand, void, (Window w, int id), (w, id), kNone,                                         \
    "Any thread; never blocks. Queues a click of control `id`; a window that has gone ignores "    \
    "it.")                                                                                         \
  /* ---- files ---- */                                                                            \
  X(OpenFile, Err, (const char* path, FileMode mode, Handle* out), (path, mode, out), kHandle,     \
    "Caller's thread; never blocks. Opens a file as `mode` says (FileMode); 0 with *out, else "    \
    "the system's error (32 when the sharing rules refuse it, 80 when kCreateNew finds the "       \
    "name taken).")                                                                                \
  X(ReadFile, Err, (Handle h, void* buf, std::uint32_t size, std::uint32_t* read),                 \
    (h, buf, size, read), kCustom,                                                                 \
    "Caller's thread. Reads up to `size` bytes (fewer only at the end of the file); 0 or the "     \
    "error.")                                                                                      \
  X(WriteFileSync, Err, (Handle h, const void* buf, std::uint32_t size, std::uint32_t* written),   \
    (h, buf, size, written), kErr,                                                                 \
    "Caller's thread. Writes all `size` bytes to a file; 0, or the error (112: the disk is "       \
    "full) with *written the bytes that went.")                                                    \
  X(FlushFile, Err, (Handle h), (h), kErr,                                                         \
    "Caller's thread; blocks until the file's data is on the disk. 0 or the error.")               \
  X(SetFilePointer, Err, (Handle h, std::uint64_t offset), (h, offset), kErr,                      \
    "Caller's thread; never blocks. Moves a file's position to `offset` from its start; 0 or "     \
    "the error.")                                                                                  \
  X(CopyFileRest, Err, (Handle from, Handle to, std::uint64_t* copied), (from, to, copied), kErr,  \
    "Caller's thread. Copies the rest of `from`, from its position to its end, to `to` at its "   \
    "position inside the system, with no buffer of the caller's; both positions move past what "  \
    "was copied (*copied bytes), also when it fails. 0, or the error: 1 when the system has no "  \
    "such copy for these files (win32: always), and nothing was copied.")                         \
  X(DeleteFile, Err, (const char* path), (path), kErr,                                             \
    "Caller's thread; never blocks. Removes the file (not a link's target); 0 or the error.")      \
  X(ReplaceFile, Err, (const char* from, const char* to), (from, to), kErr,                        \
    "Caller's thread. Puts `from` in the place of `to` in one step (rename over it); across "      \
    "file systems copies it, under a new name of its own beside `to` and flushed, over `to`, "     \
    "never leaving `to` missing, then removes `from`. The new `to` keeps the old one's "          \
    "permissions (and owner where the process may); a read-only `to` is refused (5) and stays; "  \
    "a symbolic link `to` is replaced, the file it named left unchanged. 0 or the error.")       \
  X(ReportFailure, void, (const char* what, const char* path, Err err), (what, path, err), kNone,  \
    "Caller's thread; never blocks. A file operation of `what` on `path` failed with `err`: "      \
    "writes one line \"what: path: the system's reason\" to the failure log (posix: "              \
    "ZVXLAB_LOG; win32: none) and makes \"path: reason\" the failure of the call under way "       \
    "(call_note.h).")                                                                              \
  X(GetCurrentDirectory, std::uint32_t, (char* buf, std::uint32_t size), (buf, size), kValue,      \
    "Caller's thread; never blocks. GetCurrentDirectoryA: the length written (without NUL), the "  \
    "length needed (with NUL) when `size` is too small, 0 on failure.")                            \
  /* ---- the process ---- */                                                                      \
  X(GetCurrentProcessId, std::uint32_t, (), (), kNone,                                             \
    "Any thread; never blocks. This process's id: a child made by fork (posix) has its own, and "  \
    "there CloseHandle lets go of a port the parent opened without finishing it.")
// clang-format on
