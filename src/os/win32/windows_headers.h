// <windows.h> for the back-end's files, without the ANSI/Unicode macros whose
// names collide with the operations of the table.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0601
#endif
#include <windows.h>

#undef CreateEvent
#undef DeleteFile
#undef GetCurrentDirectory
#undef ReplaceFile

#include "os/win32/win32_api.h"

namespace zvx::os::win32 {

inline HANDLE ToHandle(Handle h) { return reinterpret_cast<HANDLE>(h); }
inline Handle FromHandle(HANDLE h) { return reinterpret_cast<Handle>(h); }
inline HWND ToWindow(Window w) { return reinterpret_cast<HWND>(w); }

// 0 when the call succeeded, else the thread's last error.
inline Err Result(BOOL ok) { return ok ? kErrSuccess : LastError(); }

}  // namespace zvx::os::win32
