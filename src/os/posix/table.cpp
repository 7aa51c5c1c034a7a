// The posix back-end's table of operations.
#include <cstdlib>

#include "os/posix/posix_api.h"

namespace zvx::os {

namespace {

void* Alloc(std::size_t size) { return std::malloc(size); }
void Free(void* p) { std::free(p); }

constexpr OsApi kPosixApi = {
    Alloc,
    Free,
    posix::OpenPort,
    posix::WriteFile,
    posix::GetOverlappedResult,
    posix::GetFileSize,
    posix::CloseHandle,
    posix::SetupComm,
    posix::GetCommState,
    posix::SetCommState,
    posix::GetCommTimeouts,
    posix::SetCommTimeouts,
    posix::ClearCommError,
    posix::CreateEvent,
    posix::SetEvent,
    posix::ResetEvent,
    posix::WaitForSingleObject,
    posix::WaitForTwo,
    posix::Sleep,
    posix::CreateThread,
    posix::ResumeThread,
    posix::RunModalDialog,
    posix::SetTimer,
    posix::KillTimer,
    posix::EndDialog,
    posix::IsWindow,
    posix::SendClose,
    posix::PostCommand,
    posix::OpenFile,
    posix::ReadFile,
    posix::WriteFileSync,
    posix::FlushFile,
    posix::DeleteFile,
    posix::ReplaceFile,
    posix::GetCurrentDirectory,
};

}  // namespace

const OsApi& NativeApi() { return kPosixApi; }

const char* PathSeparator() { return "/"; }

}  // namespace zvx::os
