// The operations of the win32 back-end, one group per file; native_api.cpp
// gathers them into the table.
#pragma once

#include "os/os.h"

namespace zvx::os::win32 {

// ports.cpp: ports, overlapped writes and serial lines.
Err OpenPort(const char* name, Disposition disp, Handle* out);
Err WriteFile(Handle h, const void* data, std::uint32_t size, std::uint32_t* written,
              Overlapped* ov);
Err GetOverlappedResult(Handle h, Overlapped* ov, std::uint32_t* transferred, bool wait);
Err GetFileSize(Handle h, std::uint64_t* size);
Err SetupComm(Handle h, std::uint32_t inQueue, std::uint32_t outQueue);
Err GetCommState(Handle h, Dcb* dcb);
Err SetCommState(Handle h, const Dcb* dcb);
Err GetCommTimeouts(Handle h, CommTimeouts* t);
Err SetCommTimeouts(Handle h, const CommTimeouts* t);
Err ClearCommError(Handle h);

// sync.cpp: handles, events, waits and threads.
Err CloseHandle(Handle h);
Err CreateEvent(bool manualReset, bool initialState, Handle* out);
Err SetEvent(Handle h);
Err ResetEvent(Handle h);
std::uint32_t WaitForSingleObject(Handle h, std::uint32_t timeoutMs);
std::uint32_t WaitForTwo(Handle first, Handle second, std::uint32_t timeoutMs);
void Sleep(std::uint32_t ms);
Err CreateThread(ThreadProc proc, void* arg, Handle* out);
std::uint32_t ResumeThread(Handle h);

// dialog.cpp: modal dialogs from the module's templates.
std::intptr_t RunModalDialog(int templateId, DialogLogic* logic);
Err SetTimer(Window w, int id, std::uint32_t periodMs);
Err KillTimer(Window w, int id);
Err EndDialog(Window w, std::intptr_t result);
bool IsWindow(Window w);
void SendClose(Window w);
void PostCommand(Window w, int id);

// files.cpp: plain files and memory.
void* Alloc(std::size_t size);
void Free(void* p);
Err OpenFile(const char* path, FileMode mode, Handle* out);
Err ReadFile(Handle h, void* buf, std::uint32_t size, std::uint32_t* read);
Err WriteFileSync(Handle h, const void* buf, std::uint32_t size, std::uint32_t* written);
Err FlushFile(Handle h);
Err DeleteFile(const char* path);
Err ReplaceFile(const char* from, const char* to);
std::uint32_t GetCurrentDirectory(char* buf, std::uint32_t size);

// The calling thread's last error, never 0 (a failure without one is reported
// as ERROR_GEN_FAILURE).
Err LastError();

}  // namespace zvx::os::win32
