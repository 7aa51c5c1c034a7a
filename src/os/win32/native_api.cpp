// The win32 back-end's table of operations.
#include "os/win32/win32.h"

namespace zvx::os {

// The table is constant-initialised static data, so the reference stays valid for the whole run
// and calls from several threads need no lock.
const OsApi& NativeApi() {
  // Designated initialisers must follow the order in which OsApi declares its members, so a new
  // operation goes at its member's position, not at the end by habit. Each entry binds at compile
  // time to the win32 function of the same name, whose signature has to match the member's type.
  static constexpr OsApi kTable = {
      .Alloc = win32::Alloc,
      .Free = win32::Free,
      .OpenPort = win32::OpenPort,
      .WriteFile = win32::WriteFile,
      .GetOverlappedResult = win32::GetOverlappedResult,
      .GetFileSize = win32::GetFileSize,
      .CloseHandle = win32::CloseHandle,
      .SetupComm = win32::SetupComm,
      .GetCommState = win32::GetCommState,
      .SetCommState = win32::SetCommState,
      .GetCommTimeouts = win32::GetCommTimeouts,
      .SetCommTimeouts = win32::SetCommTimeouts,
      .ClearCommError = win32::ClearCommError,
      .CreateEvent = win32::CreateEvent,
      .SetEvent = win32::SetEvent,
      .ResetEvent = win32::ResetEvent,
      .WaitForSingleObject = win32::WaitForSingleObject,
      .WaitForTwo = win32::WaitForTwo,
      .Sleep = win32::Sleep,
      .CreateThread = win32::CreateThread,
      .ResumeThread = win32::ResumeThread,
      .RunModalDialog = win32::RunModalDialog,
      .SetTimer = win32::SetTimer,
      .KillTimer = win32::KillTimer,
      .EndDialog = win32::EndDialog,
      .IsWindow = win32::IsWindow,
      .SendClose = win32::SendClose,
      .PostCommand = win32::PostCommand,
      .OpenFile = win32::OpenFile,
      .ReadFile = win32::ReadFile,
      .WriteFileSync = win32::WriteFileSync,
      .FlushFile = win32::FlushFile,
      .DeleteFile = win32::DeleteFile,
      .ReplaceFile = win32::ReplaceFile,
      .GetCurrentDirectory = win32::GetCurrentDirectory,
  };
  return kTable;
}

// The literal is one backslash, escaped. It has static storage, so callers neither free nor change
// it.
const char* PathSeparator() { return "\\"; }

}  // namespace zvx::os
