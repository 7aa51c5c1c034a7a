// Ports and the capture file: port names become device paths, and the
// overlapped write completes at once, within the port's write time-out.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "os/posix/objects.h"
#include "os/posix/posix_api.h"

namespace zvx::os::posix {

namespace {

// Write time-out of a device without serial time-outs (a printer port):
// 2 ms per byte plus 2000 ms, as on a serial line.
constexpr CommTimeouts kDeviceTimeouts = {0, 0, 0, 2, 2000};

// "LPT1".."LPT3" -> /dev/lp0..2, "COM1".."COM3" -> /dev/ttyS0..2, each
// redirected by ZVXLAB_<name>; anything else is a file name.
std::string DevicePath(const char* name, bool* device) {
  const std::string n = name;
  *device = false;
  const bool lpt = n.size() == 4 && n.compare(0, 3, "LPT") == 0;
  const bool com = n.size() == 4 && n.compare(0, 3, "COM") == 0;
  if (!lpt && !com) return n;
  *device = true;
  // An empty variable counts as unset. `*device` stays true for a redirected port, so OpenPort
  // opens the replacement non-blocking whatever it is.
  if (const char* env = std::getenv(("ZVXLAB_" + n).c_str()); env && *env) return env;
  // The digit counts from 1 and the device node from 0: "COM2" gives index 1, so /dev/ttyS1.
  const int index = n[3] - '1';
  return (lpt ? "/dev/lp" : "/dev/ttyS") + std::to_string(index);
}

// Carries the byte count from WriteFile to GetOverlappedResult inside the caller's Overlapped, so
// it must fit in the native bytes.
struct WriteState {
  std::uint32_t written;
};
static_assert(sizeof(WriteState) <= sizeof(Overlapped::native));

// Writes to a device until everything is out or the time-out has passed;
// a time-out is a success with fewer bytes, as on Windows.
Err WriteDevice(FileObject* f, const unsigned char* data, std::uint32_t size,
                std::uint32_t* written) {
  const CommTimeouts& t = f->tty ? f->timeouts : kDeviceTimeouts;
  // Widened to 64 bits before multiplying, so a large size cannot wrap. A printer port sending
  // 4096 bytes gets 2 * 4096 + 2000 = 10192 ms.
  const std::uint64_t budget =
      std::uint64_t{t.WriteTotalTimeoutMultiplier} * size + t.WriteTotalTimeoutConstant;
  // Both time-out values zero mean no limit; the deadline is then never looked at.
  const bool unlimited = budget == 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(budget);
  std::uint32_t done = 0;
  for (;;) {
    if (done < size) {
      ssize_t n = ::write(f->fd, data + done, size - done);
      if (n > 0) {
        done += static_cast<std::uint32_t>(n);
        continue;
      }
      // A full device (EAGAIN) or a signal goes on to the wait below. Any other error ends the
      // write, and counts as success if some bytes already went out, so callers must compare
      // `*written` with the size.
      if (n < 0 && errno != EAGAIN && errno != EINTR) {
        *written = done;
        return done > 0 ? kErrSuccess : ErrnoToErr(errno);
      }
    }
    if (done == size) break;
    int waitMs = 1000;
    if (!unlimited) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
      // Checked only after a write was tried, so even a spent budget gets one attempt.
      if (left <= 0) break;
      waitMs = static_cast<int>(left < 1000 ? left : 1000);
    }
    // The result is not needed: ready, timed out or interrupted, the loop tries the write again
    // and then rechecks the deadline.
    pollfd p{f->fd, POLLOUT, 0};
    ::poll(&p, 1, waitMs);
  }
  *written = done;
  return kErrSuccess;
}

Err WriteRegular(FileObject* f, const unsigned char* data, std::uint32_t size,
                 std::uint32_t* written, const Overlapped* ov) {
  // All ones in both halves asks for the end of the file; otherwise they form one 64-bit offset,
  // so OffsetHigh 1 with Offset 16 is 4294967312.
  const bool append = ov->Offset == 0xFFFFFFFFu && ov->OffsetHigh == 0xFFFFFFFFu;
  off_t pos = append ? ::lseek(f->fd, 0, SEEK_END)
                     : static_cast<off_t>((std::uint64_t{ov->OffsetHigh} << 32) | ov->Offset);
  std::uint32_t done = 0;
  while (done < size) {
    ssize_t n = ::pwrite(f->fd, data + done, size - done, pos + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  const auto end = static_cast<std::uint64_t>(pos) + done;
  // The kept size only grows: with 100 bytes, 20 written at 50 leave it at 100, 20 written at 90
  // make it 110.
  if (end > f->size) f->size = end;
  *written = done;
  return done == size || done > 0 ? kErrSuccess : ErrnoToErr(errno);
}

}  // namespace

Err OpenPort(const char* name, Disposition disp, Handle* out) {
  *out = kInvalidHandle;
  bool device = false;
  const std::string path = DevicePath(name, &device);
  const bool serial = std::strncmp(name, "COM", 3) == 0;
  int flags = O_CLOEXEC | O_NOCTTY | (serial ? O_RDWR : O_WRONLY);
  // Lets write() return EAGAIN instead of blocking, which WriteDevice needs to keep its time-out.
  if (device) flags |= O_NONBLOCK;
  if (disp == Disposition::kCreateAlways) flags |= O_CREAT;
  // O_TRUNC is left out on purpose: it would empty a file before LockForSharing could refuse it.
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return ErrnoToErr(errno);
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kErrAccessDenied;
  }
  // The capture file is opened without sharing, and emptied only then.
  if (S_ISREG(st.st_mode)) {
    Err err = LockForSharing(fd, true);
    if (err == kErrSuccess && disp == Disposition::kCreateAlways) {
      if (::ftruncate(fd, 0) == 0) {
        // fstat ran before the truncation, and this value becomes the size kept in the FileObject.
        st.st_size = 0;
      } else {
        err = ErrnoToErr(errno);
      }
    }
    if (err != kErrSuccess) {
      ::close(fd);
      return err;
    }
  }
  auto* f = new FileObject;
  f->fd = fd;
  // Taken from what was opened, not from the name: an LPT1 redirected to a regular file is written
  // by WriteRegular.
  f->device = S_ISCHR(st.st_mode);
  f->tty = ::isatty(fd) != 0;
  f->sizeKnown = S_ISREG(st.st_mode);
  f->size = static_cast<std::uint64_t>(st.st_size);
  *out = ToHandle(f);
  return kErrSuccess;
}

// `ov` must not be null: it receives the count even when the write fails.
Err WriteFile(Handle h, const void* data, std::uint32_t size, std::uint32_t* written,
              Overlapped* ov) {
  auto* f = FromHandle<FileObject>(h);
  if (!f) return 6;  // ERROR_INVALID_HANDLE
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint32_t count = 0;
  Err err =
      f->device ? WriteDevice(f, bytes, size, &count) : WriteRegular(f, bytes, size, &count, ov);
  *written = count;
  WriteState state{count};
  std::memcpy(ov->native, &state, sizeof state);
  // Signalled last, so a thread woken by the event finds the count already stored.
  if (IsValid(ov->hEvent)) SetEvent(ov->hEvent);
  return err;
}

// Nothing is left to wait for, so the handle and the wait flag are ignored. A failed write is
// reported by WriteFile alone; here it shows only as its byte count.
Err GetOverlappedResult(Handle, Overlapped* ov, std::uint32_t* transferred, bool) {
  WriteState state{};
  std::memcpy(&state, ov->native, sizeof state);
  *transferred = state.written;
  return kErrSuccess;
}

Err GetFileSize(Handle h, std::uint64_t* size) {
  auto* f = FromHandle<FileObject>(h);
  if (!f) return 6;
  if (f->sizeKnown) {
    *size = f->size;
    return kErrSuccess;
  }
  struct stat st {};
  if (::fstat(f->fd, &st) != 0) return ErrnoToErr(errno);
  *size = static_cast<std::uint64_t>(st.st_size);
  return kErrSuccess;
}

Err CloseHandle(Handle h) {
  if (!IsValid(h)) return 6;
  auto* o = reinterpret_cast<Object*>(h);
  // FromHandle gives null for another kind, so at most one of these two steps runs. Both use the
  // object and must come before the delete.
  if (auto* f = FromHandle<FileObject>(h)) ::close(f->fd);
  if (auto* t = FromHandle<ThreadObject>(h)) CloseThread(t);
  delete o;
  return kErrSuccess;
}

}  // namespace zvx::os::posix
