// The posix back-end's operations, one per entry of the OsApi table.
#pragma once

#include "os/os.h"

namespace zvx::os::posix {

struct ThreadObject;

// ports.cpp
Err OpenPort(const char* name, Disposition disp, Handle* out);
Err WriteFile(Handle h, const void* data, std::uint32_t size, std::uint32_t* written,
              Overlapped* ov);
Err GetOverlappedResult(Handle h, Overlapped* ov, std::uint32_t* transferred, bool wait);
Err GetFileSize(Handle h, std::uint64_t* size);
Err CloseHandle(Handle h);

// serial.cpp
Err SetupComm(Handle h, std::uint32_t inQueue, std::uint32_t outQueue);
Err GetCommState(Handle h, Dcb* dcb);
Err SetCommState(Handle h, const Dcb* dcb);
Err GetCommTimeouts(Handle h, CommTimeouts* t);
Err SetCommTimeouts(Handle h, const CommTimeouts* t);
Err ClearCommError(Handle h);

// sync.cpp
Err CreateEvent(bool manualReset, bool initialState, Handle* out);
Err SetEvent(Handle h);
Err ResetEvent(Handle h);
std::uint32_t WaitForSingleObject(Handle h, std::uint32_t timeoutMs);
std::uint32_t WaitForTwo(Handle first, Handle second, std::uint32_t timeoutMs);
void Sleep(std::uint32_t ms);
Err CreateThread(ThreadProc proc, void* arg, Handle* out);
std::uint32_t ResumeThread(Handle h);
void CloseThread(ThreadObject* t);

// dialogs.cpp
std::intptr_t RunModalDialog(int templateId, DialogLogic* logic);
Err SetTimer(Window w, int id, std::uint32_t periodMs);
Err KillTimer(Window w, int id);
Err EndDialog(Window w, std::intptr_t result);
bool IsWindow(Window w);
void SendClose(Window w);
void PostCommand(Window w, int id);
// The watcher's stall clock, run by the writes of a stream port: it starts
// when a write begins with the clock stopped, restarts at every byte taken,
// and stops when a write has put out everything or was cancelled.
void TransferBegins();
void TransferProgress();
void TransferEnds();
// A port opened: the next failed open starts a new series of retry prompts.
void EndRetrySeries();

// files.cpp
Err OpenFile(const char* path, FileMode mode, Handle* out);
Err ReadFile(Handle h, void* buf, std::uint32_t size, std::uint32_t* read);
Err WriteFileSync(Handle h, const void* buf, std::uint32_t size, std::uint32_t* written);
Err FlushFile(Handle h);
Err DeleteFile(const char* path);
Err ReplaceFile(const char* from, const char* to);
std::uint32_t GetCurrentDirectory(char* buf, std::uint32_t size);

}  // namespace zvx::os::posix
