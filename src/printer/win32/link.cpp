// A printer's link on Windows: COMn and LPTn (overlapped device writes), a
// file or pipe by its path (a file written at its end), and tcp://HOST[:PORT]
// through Winsock (port 9100 by default). Every write waits in short slices,
// so that the abort flag ends it within moments.
#include <winsock2.h>
#include <ws2tcpip.h>
//
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "os/tcp_address.h"
#include "printer/link.h"

namespace zvx::printer {

namespace {

using Clock = std::chrono::steady_clock;

// A shorter slice ends a cancelled write sooner, at the price of more wake-ups while a target is
// slow.
constexpr DWORD kSliceMs = 50;  // how often a waiting write looks at the abort flag
constexpr auto kConnectTimeout = std::chrono::seconds(5);
// Fits both the int length that send() takes and the DWORD length of WriteFile; a longer buffer
// goes in pieces.
constexpr int kMaxChunk = 1 << 30;

std::string SystemText(DWORD error) {
  char buf[256];
  // No arguments are passed for inserts, so placeholders such as %1 must be left in the text as
  // they are.
  DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             error, 0, buf, sizeof buf, nullptr);
  while (n > 0 && (buf[n - 1] == '\r' || buf[n - 1] == '\n' || buf[n - 1] == '.')) --n;
  if (n == 0) return "system error " + std::to_string(error);
  return std::string(buf, n);
}

// Milliseconds left until `deadline`, at most one slice.
DWORD Slice(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  // With 120 ms left this gives 50, with 30 ms left 30. Under 1 ms or past the deadline it gives
  // 0, so a wait becomes a mere poll.
  return static_cast<DWORD>(std::clamp<long long>(left, 0, kSliceMs));
}

Clock::time_point Deadline(std::uint64_t budgetMs) {
  return Clock::now() + std::chrono::milliseconds(budgetMs);
}

// "COMn" or "LPTn", any case.
bool IsPortName(const std::string& t) {
  // Three letters and one to three digits: "COM1" and "lpt12" pass, "COM" and "COM1234" do not and
  // are opened as paths.
  if (t.size() < 4 || t.size() > 6) return false;
  std::string head = t.substr(0, 3);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (head != "COM" && head != "LPT") return false;
  return std::all_of(t.begin() + 3, t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "name://..." for a name that no kind of target here has.
bool UnknownScheme(const std::string& t) {
  const auto colon = t.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  return std::all_of(t.begin(), t.begin() + static_cast<long>(colon), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

// A device, pipe or file opened overlapped; a file on disk is written at its end.
class HandleLink final : public Link {
 public:
  // Takes over both handles, which the destructor closes; `abort` is only referred to. In
  // zvx_printer the flag is declared before the link, so it is destroyed after it.
  HandleLink(const std::atomic<bool>& abort, HANDLE h, HANDLE done, bool disk)
      : abort_(abort), h_(h), done_(done), disk_(disk) {}
  ~HandleLink() override {
    ::CloseHandle(h_);
    ::CloseHandle(done_);
  }

  Wrote Write(const unsigned char* data, std::size_t size, std::uint64_t budgetMs,
              std::size_t* written, std::string* why) override {
    *written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, kMaxChunk));
    OVERLAPPED ov{};
    ov.hEvent = done_;
    // An overlapped handle keeps no file position, so each write must give its own offset; all
    // ones in both halves means append. Without it each block would overwrite the start of the
    // file.
    if (disk_) ov.Offset = ov.OffsetHigh = 0xFFFFFFFF;  // at the file's end
    ::ResetEvent(done_);
    // A write that finishes at once and one left pending go the same way from here: both signal
    // the event, and their count is read below.
    if (!::WriteFile(h_, data, chunk, nullptr, &ov) && ::GetLastError() != ERROR_IO_PENDING) {
      return Failed(::GetLastError(), why);
    }
    const Clock::time_point deadline = Deadline(budgetMs);
    while (::WaitForSingleObject(done_, Slice(deadline)) == WAIT_TIMEOUT) {
      // The wait ran out for one slice only; the write is given up when the flag is set or the
      // whole budget is spent, otherwise it is waited for again.
      if (abort_.load() || Clock::now() >= deadline) {
        ::CancelIo(h_);
        break;
      }
    }
    DWORD n = 0;
    // TRUE waits until the system has let go of the write, even after CancelIo. `ov` lives on this
    // stack and `data` belongs to the caller, so returning earlier would leave the system using
    // memory that is no longer theirs to use.
    const BOOL ok = ::GetOverlappedResult(h_, &ov, &n, TRUE);
    *written = n;
    // A cancelled write is no failure: it returns kSome with the bytes that went, maybe 0, and the
    // send loop decides whether to repeat or stop. An error after some bytes also returns kSome,
    // so that they are counted.
    if (!ok && ::GetLastError() != ERROR_OPERATION_ABORTED && n == 0) {
      return Failed(::GetLastError(), why);
    }
    return Wrote::kSome;
  }

 private:
  static Wrote Failed(DWORD error, std::string* why) {
    *why = SystemText(error);
    // Both codes mean that the pipe's other end is gone, so repeating the write is useless; after
    // any other error the send loop tries again.
    return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ? Wrote::kClosed : Wrote::kFailed;
  }

  const std::atomic<bool>& abort_;
  const HANDLE h_;
  const HANDLE done_;
  const bool disk_;
};

// Sets the line to pass the bytes as they are; false with the system's error.
bool CarryUnchanged(HANDLE h) {
  DCB line{};
  line.DCBlength = sizeof line;
  // Starting from the present state keeps the speed, parity and stop bits; only the flags below
  // change.
  if (!::GetCommState(h, &line)) return false;
  line.fBinary = TRUE;
  line.fErrorChar = FALSE;
  line.fNull = FALSE;
  return ::SetCommState(h, &line) != 0;
}

std::unique_ptr<Link> OpenHandle(const std::string& target, const std::atomic<bool>& abort,
                                 std::string* why) {
  const bool port = IsPortName(target);
  // A serial port is opened for reading too: Wine refuses its line calls on
  // a handle opened for writing only.
  const bool serial = port && (target[0] == 'C' || target[0] == 'c');
  // The device prefix is needed for COM10 and above, which Windows does not find by the bare name.
  const std::string path = port ? "\\\\.\\" + target : target;
  // OPEN_EXISTING neither creates nor empties a file, so a mistyped path fails. A port is opened
  // unshared; a file may be read by others meanwhile.
  HANDLE h = ::CreateFileA(path.c_str(), serial ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE,
                           port ? 0 : FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                           nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *why = SystemText(::GetLastError());
    return nullptr;
  }
  if (::GetFileType(h) == FILE_TYPE_DISK && port) {
    ::CloseHandle(h);
    *why = "is a file, not a port";
    return nullptr;
  }
  // A serial line carries the bytes unchanged, at the speed and framing the
  // system has for it.
  if (serial && !CarryUnchanged(h)) {
    *why = "the line cannot be set: " + SystemText(::GetLastError());
    ::CloseHandle(h);
    return nullptr;
  }
  // Manual reset, so the event stays signalled until the next Write resets it.
  HANDLE done = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (!done) {
    *why = SystemText(::GetLastError());
    ::CloseHandle(h);
    return nullptr;
  }
  // From here the link owns both handles; only when it could not be made are they closed here.
  std::unique_ptr<Link> link(new (std::nothrow)
                                 HandleLink(abort, h, done, ::GetFileType(h) == FILE_TYPE_DISK));
  if (!link) {
    ::CloseHandle(h);
    ::CloseHandle(done);
    *why = "no memory";
  }
  return link;
}

// ---- tcp:// ---------------------------------------------------------------------

bool Closed(int error) {
  return error == WSAECONNRESET || error == WSAECONNABORTED || error == WSAESHUTDOWN ||
         error == WSAENETRESET;
}

// A connected non-blocking socket.
class SocketLink final : public Link {
 public:
  SocketLink(const std::atomic<bool>& abort, SOCKET s) : abort_(abort), s_(s) {}
  ~SocketLink() override {
    ::shutdown(s_, SD_SEND);
    ::closesocket(s_);
  }

  Wrote Write(const unsigned char* data, std::size_t size, std::uint64_t budgetMs,
              std::size_t* written, std::string* why) override {
    const Clock::time_point deadline = Deadline(budgetMs);
    std::size_t done = 0;
    // Sending is tried before any waiting, so even a budget of 0 passes on what the socket's
    // buffer has room for.
    while (done < size && !abort_.load()) {
      const int chunk = static_cast<int>(std::min<std::size_t>(size - done, kMaxChunk));
      const int n = ::send(s_, reinterpret_cast<const char*>(data) + done, chunk, 0);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      const int error = ::WSAGetLastError();
      if (error != WSAEWOULDBLOCK) {
        *written = done;
        // The bytes taken are reported first; an error that lasts is met again by the next call,
        // with nothing sent before it.
        if (done > 0) return Wrote::kSome;
        *why = SystemText(static_cast<DWORD>(error));
        return Closed(error) ? Wrote::kClosed : Wrote::kFailed;
      }
      const DWORD slice = Slice(deadline);
      if (slice == 0) break;
      fd_set out;
      FD_ZERO(&out);
      FD_SET(s_, &out);
      // At most 50 ms, so 50000 microseconds. The result of select() is not needed: the loop looks
      // at the flag and tries send() again either way.
      timeval tv{0, static_cast<long>(slice) * 1000};
      ::select(0, nullptr, &out, nullptr, &tv);
    }
    *written = done;
    return Wrote::kSome;
  }

 private:
  const std::atomic<bool>& abort_;
  const SOCKET s_;
};

// Connects to one address by `deadline`: the socket, or INVALID_SOCKET with *error.
SOCKET ConnectOne(const addrinfo* a, Clock::time_point deadline, int* error) {
  SOCKET s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
  if (s == INVALID_SOCKET) {
    *error = ::WSAGetLastError();
    return s;
  }
  // Non-blocking before connect(), so that the connection can be waited for with a limit, and so
  // that send() later returns instead of holding up the abort flag.
  u_long nonBlocking = 1;
  ::ioctlsocket(s, FIONBIO, &nonBlocking);
  const BOOL noDelay = TRUE;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay),
               sizeof noDelay);
  if (::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0) return s;
  *error = ::WSAGetLastError();
  if (*error == WSAEWOULDBLOCK) {
    const auto left =
        std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now()).count();
    fd_set out, fail;
    FD_ZERO(&out);
    FD_ZERO(&fail);
    FD_SET(s, &out);
    // Winsock reports a failed connect in the third set, not as writable; without it a refusal
    // would be noticed only at the deadline.
    FD_SET(s, &fail);
    // With 3250000 microseconds left this is 3 s and 250000; a deadline already past gives a poll.
    timeval tv{static_cast<long>(std::max<long long>(left, 0) / 1000000),
               static_cast<long>(std::max<long long>(left, 0) % 1000000)};
    const int ready = ::select(0, nullptr, &out, &fail, &tv);
    int soError = 0;
    int length = sizeof soError;
    ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &length);
    if (ready > 0 && FD_ISSET(s, &out) && soError == 0) return s;
    *error = ready == 0 ? WSAETIMEDOUT : (soError ? soError : WSAECONNREFUSED);
  }
  ::closesocket(s);
  return INVALID_SOCKET;
}

bool WinsockReady(std::string* why) {
  static std::once_flag once;
  static int started = -1;
  // Printers may be opened from several threads; one starts Winsock, the others wait and then read
  // the same result. A failure is kept too, and is not tried again.
  std::call_once(once, [] {
    WSADATA data;
    started = ::WSAStartup(MAKEWORD(2, 2), &data);
  });
  if (started != 0) *why = "Winsock cannot start: " + SystemText(static_cast<DWORD>(started));
  return started == 0;
}

std::unique_ptr<Link> OpenSocket(const std::string& address, const std::atomic<bool>& abort,
                                 std::string* why) {
  std::string host, port;
  if (const char* wrong = os::SplitTcpAddress(address, &host, &port)) {
    *why = wrong;
    return nullptr;
  }
  if (!WinsockReady(why)) return nullptr;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_protocol = IPPROTO_TCP;
  addrinfo* found = nullptr;
  if (const int e = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); e != 0) {
    *why = SystemText(static_cast<DWORD>(e));
    return nullptr;
  }
  // One limit for all the addresses together: time spent on the first is lost to the next.
  const Clock::time_point deadline = Clock::now() + kConnectTimeout;
  int error = WSAECONNREFUSED;
  SOCKET s = INVALID_SOCKET;
  for (const addrinfo* a = found; a && s == INVALID_SOCKET; a = a->ai_next) {
    s = ConnectOne(a, deadline, &error);
  }
  ::freeaddrinfo(found);
  if (s == INVALID_SOCKET) {
    *why = SystemText(static_cast<DWORD>(error));
    return nullptr;
  }
  std::unique_ptr<Link> link(new (std::nothrow) SocketLink(abort, s));
  if (!link) {
    ::closesocket(s);
    *why = "no memory";
  }
  return link;
}

}  // namespace

std::unique_ptr<Link> OpenLink(const std::string& target, const std::atomic<bool>& abort,
                               std::string* why) {
  for (const char* scheme : {"tcp://", "socket://"}) {
    if (target.rfind(scheme, 0) == 0) {
      return OpenSocket(target.substr(std::strlen(scheme)), abort, why);
    }
  }
  if (UnknownScheme(target)) {
    *why = "unknown kind of port target";
    return nullptr;
  }
  return OpenHandle(target, abort, why);
}

}  // namespace zvx::printer
