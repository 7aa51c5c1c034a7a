// Printer objects: one open target each, with its own lock and abort flag, so
// that a program drives many printers at once and none waits for another.
// A send is written in blocks; the stall limit ends it when the target takes
// no byte for that long, a Cancel from any thread within moments.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>

#include "printer/link.h"
#include "zvx.h"
#include "zvxlab_codes.h"

struct zvx_printer {
  std::string target;
  zvx_printer_options options{};
  std::atomic<bool> abort{false};
  std::mutex lock;  // one send at a time on this printer
  std::unique_ptr<zvx::printer::Link> link;
};

namespace zvx::printer {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultStallSeconds = 30;
// A write's wait when none is given: 2 ms per byte plus 2 s, as on a serial line.
constexpr std::uint64_t kDefaultWaitMs = 2000;
constexpr std::uint64_t kDefaultWaitPerByteMs = 2;
// What a send is cut into: the progress callback runs after each block.
constexpr std::size_t kBlock = std::size_t{64} * 1024;
// Pause before repeating a write the target refused, so that a port in error
// is not hammered.
constexpr auto kRetryPause = std::chrono::milliseconds(5);

void Clear(zvx_error* error) {
  if (!error) return;
  error->code = 0;
  error->detail[0] = '\0';
}

int Fail(zvx_error* error, int code, const std::string& detail) {
  if (error) {
    error->code = code;
    std::snprintf(error->detail, sizeof error->detail, "%s", detail.c_str());
  }
  return code;
}

// "target: reason", where the reason does not name the target already.
std::string About(const std::string& target, const std::string& reason) {
  if (reason.rfind(target + ":", 0) == 0) return reason;
  return target + ": " + reason;
}

// One send under the printer's lock: its total, the bytes sent so far and the
// time of the last byte taken.
class Sending {
 public:
  Sending(zvx_printer& p, std::uint64_t total)
      : p_(p),
        total_(total),
        stall_(std::chrono::seconds(p.options.stall_seconds > 0 ? p.options.stall_seconds
                                                                : kDefaultStallSeconds)) {}

  // Writes `size` bytes: 0, or the code with the error's detail set.
  int Put(const unsigned char* data, std::size_t size, zvx_error* error) {
    std::size_t done = 0;
    std::string lastWhy;
    while (done < size) {
      if (p_.abort.load()) return Failed(error, ZVX_E_CANCELLED, "cancelled");
      const auto idle = Clock::now() - lastByte_;
      if (idle >= stall_) {
        std::string reason =
            "took no byte for " +
            std::to_string(std::chrono::duration_cast<std::chrono::seconds>(stall_).count()) +
            " s, so the stall limit cancelled the send";
        if (!lastWhy.empty()) reason += " (last: " + lastWhy + ")";
        // As a Cancel: the target gives up what it holds, and later sends fail.
        p_.abort.store(true);
        return Failed(error, ZVX_E_CANCELLED, reason);
      }
      const std::size_t chunk = std::min(size - done, kBlock);
      const auto stallLeftMs = static_cast<std::uint64_t>(
          std::chrono::duration_cast<std::chrono::milliseconds>(stall_ - idle).count() + 1);
      const std::uint64_t wait = p_.options.write_timeout_ms > 0
                                     ? static_cast<std::uint64_t>(p_.options.write_timeout_ms)
                                     : kDefaultWaitMs + kDefaultWaitPerByteMs * chunk;
      std::size_t count = 0;
      std::string why;
      const Wrote wrote =
          p_.link->Write(data + done, chunk, std::min(wait, stallLeftMs), &count, &why);
      done += count;
      sent_ += count;
      if (count > 0) {
        lastByte_ = Clock::now();
        lastWhy.clear();
        if (p_.options.progress) p_.options.progress(p_.options.user, sent_, total_);
      }
      if (wrote == Wrote::kClosed) {
        return Failed(error, ZVX_E_CONNECTION_CLOSED,
                      why.empty() ? "the other end closed the connection" : why);
      }
      if (wrote == Wrote::kFailed) {
        lastWhy = why;
        if (count == 0) std::this_thread::sleep_for(kRetryPause);
      }
    }
    return 0;
  }

  int Failed(zvx_error* error, int code, const std::string& reason) const {
    return Fail(error, code,
                About(p_.target, reason) + "; " + std::to_string(sent_) + " of " +
                    std::to_string(total_) + " bytes sent");
  }

 private:
  zvx_printer& p_;
  const std::uint64_t total_;
  const Clock::duration stall_;
  std::uint64_t sent_ = 0;
  Clock::time_point lastByte_ = Clock::now();
};

int NoPrinter(zvx_error* error) {
  return Fail(error, ZVX_E_PASS_THROUGH_CLOSED, "no printer (NULL)");
}

int SendBytes(zvx_printer* p, const unsigned char* data, std::size_t size, zvx_error* error) {
  if (!p) return NoPrinter(error);
  if (!data && size > 0)
    return Fail(error, ZVX_E_TOO_LONG_OR_NO_JOB_MARKER, p->target + ": no data (NULL)");
  std::lock_guard<std::mutex> hold(p->lock);
  Sending sending(*p, size);
  if (int code = sending.Put(data, size, error); code != 0) return code;
  Clear(error);
  return 0;
}

// The file's bytes in blocks, under one lock and one stall clock.
int SendFile(zvx_printer* p, const char* path, zvx_error* error) {
  if (!p) return NoPrinter(error);
  if (!path) return Fail(error, ZVX_E_FILE_NOT_OPENED, p->target + ": no file (NULL)");
  const std::string name = path;
  // Only a regular file: a pipe or a device could keep the send waiting.
  std::error_code ec;
  const auto status = std::filesystem::status(name, ec);
  if (ec) return Fail(error, ZVX_E_FILE_NOT_OPENED, name + ": " + ec.message());
  if (!std::filesystem::is_regular_file(status)) {
    return Fail(error, ZVX_E_FILE_NOT_OPENED, name + ": is not a regular file");
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
  if (!file) return Fail(error, ZVX_E_FILE_NOT_OPENED, name + ": " + std::strerror(errno));
  const auto total = std::filesystem::file_size(name, ec);
  std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[kBlock]);
  if (!block) return Fail(error, ZVX_E_FILE_NOT_OPENED, name + ": no memory for a block");
  std::lock_guard<std::mutex> hold(p->lock);
  Sending sending(*p, ec ? 0 : static_cast<std::uint64_t>(total));
  for (;;) {
    const std::size_t n = std::fread(block.get(), 1, kBlock, file.get());
    if (n > 0) {
      if (int code = sending.Put(block.get(), n, error); code != 0) return code;
    }
    if (n < kBlock) break;
  }
  if (std::ferror(file.get())) {
    return sending.Failed(error, ZVX_E_FILE_READ, "a read of " + name + " failed");
  }
  Clear(error);
  return 0;
}

}  // namespace

}  // namespace zvx::printer

using zvx::printer::Fail;

extern "C" {

ZVX_PUBLIC zvx_printer* ZVX_CDECL zvx_printer_open(const char* target,
                                                   const zvx_printer_options* options,
                                                   zvx_error* error) try {
  if (!target || !*target) {
    Fail(error, ZVX_E_OPEN_GAVE_UP, "no target");
    return nullptr;
  }
  std::unique_ptr<zvx_printer> p(new zvx_printer);
  p->target = target;
  if (options) p->options = *options;
  std::string why;
  p->link = zvx::printer::OpenLink(p->target, p->abort, &why);
  if (!p->link) {
    Fail(error, ZVX_E_OPEN_GAVE_UP, zvx::printer::About(p->target, why));
    return nullptr;
  }
  zvx::printer::Clear(error);
  return p.release();
} catch (...) {  // no memory for the printer or its names
  Fail(error, ZVX_E_OPEN_GAVE_UP, "no memory");
  return nullptr;
}

ZVX_PUBLIC int ZVX_CDECL zvx_printer_send(zvx_printer* printer, const zvx_label* label,
                                          zvx_error* error) try {
  if (!label) {
    return printer
               ? Fail(error, ZVX_E_TOO_LONG_OR_NO_JOB_MARKER, printer->target + ": no label (NULL)")
               : zvx::printer::NoPrinter(error);
  }
  std::size_t size = 0;
  const unsigned char* data = zvx_label_data(label, &size);
  return zvx::printer::SendBytes(printer, data, size, error);
} catch (...) {
  return Fail(error, ZVX_E_CANCELLED, "no memory");
}

ZVX_PUBLIC int ZVX_CDECL zvx_printer_send_data(zvx_printer* printer, const void* data, size_t size,
                                               zvx_error* error) try {
  return zvx::printer::SendBytes(printer, static_cast<const unsigned char*>(data), size, error);
} catch (...) {
  return Fail(error, ZVX_E_CANCELLED, "no memory");
}

ZVX_PUBLIC int ZVX_CDECL zvx_printer_send_file(zvx_printer* printer, const char* path,
                                               zvx_error* error) try {
  return zvx::printer::SendFile(printer, path, error);
} catch (...) {
  return Fail(error, ZVX_E_CANCELLED, "no memory");
}

ZVX_PUBLIC void ZVX_CDECL zvx_printer_cancel(zvx_printer* printer) {
  if (printer) printer->abort.store(true);
}

ZVX_PUBLIC void ZVX_CDECL zvx_printer_close(zvx_printer* printer) {
  if (!printer) return;
  // Waits for a send another thread is still making.
  { std::lock_guard<std::mutex> hold(printer->lock); }
  delete printer;
}

}  // extern "C"
