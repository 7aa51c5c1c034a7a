// The send path: every byte the library sends goes through SendBuffer. Also
// the abort flag and the last-error register.
#pragma once

namespace zvx::transport {

// Writes the first send-length bytes of the command buffer to the port.
// 0, a transport code, minus the bytes written when aborted, or the
// register's value when no port is open. Records nothing.
int SendBuffer();

// The write loop of one send; called only by SendBuffer.
int WriteLoop();

// Sets the abort flag: every send of this connection fails from now on.
void RequestAbort();

// Stores `code` in the last-error register, with the call's noted failure
// as its detail (error_detail.h).
void Record(int code);
// Records `code` and returns it: the one way a failing call reports its code.
inline int RecordResult(int code) {
  Record(code);
  return code;
}

// The register's value.
int LastError();

}  // namespace zvx::transport
