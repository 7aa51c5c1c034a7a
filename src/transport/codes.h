// The transport's result codes, each named once.
#pragma once

namespace zvx::transport {

// OpenPort
inline constexpr int kAlreadyOpen = -4000;
inline constexpr int kBadPortNumber = -1005;
// Giving up covers more than the user's Cancel: a retry dialog that cannot be made counts as one,
// and while another call's dialog is up a single failed attempt ends the open.
inline constexpr int kUserGaveUp = -1001;
// Line set-up fails before buffers, events or thread exist, so closing the port handle is the
// whole clean-up.
inline constexpr int kGetCommStateFailed = -1010;
inline constexpr int kSetCommStateFailed = -1011;
inline constexpr int kGetCommTimeoutsFailed = -1012;
inline constexpr int kSetCommTimeoutsFailed = -1013;
// From here on a failed open runs CloseConnection, which releases whatever was already made.
inline constexpr int kNoCommandBuffer = -1019;
inline constexpr int kNoWorkBuffer = -1021;
inline constexpr int kNoDialogObject = -1022;
inline constexpr int kNoThreadObject = -1023;
inline constexpr int kNoThread = -1024;
// Resume() returned more than 1; threadStarted is still false, so the clean-up does not wait for
// the thread.
inline constexpr int kResumeFailed = -1025;
inline constexpr int kNoReadyEvent = -1026;
inline constexpr int kNoClosedEvent = -1027;
inline constexpr int kDialogEndedEarly = -1028;

// SendBuffer
inline constexpr int kDoneEventFailed = -1015;
// Send failures must stay below zero: SendBlocks stops only on a negative result.
inline constexpr int kAbortedAtEnd = -1016;
inline constexpr int kOverlongWrite = -1018;
inline constexpr int kAborted = -1020;

// Pulse, OurSendFile, and ChangeCopies, which borrows the connection's buffers
inline constexpr int kNoPort = -1099;
inline constexpr int kTooLong = -1100;
inline constexpr int kCannotOpen = -2222;
inline constexpr int kReadFailed = -2224;  // a read failed part-way

// SetPCComPort
inline constexpr int kSerialRefused = -3100;
inline constexpr int kSerialNoPort = -3249;

}  // namespace zvx::transport
