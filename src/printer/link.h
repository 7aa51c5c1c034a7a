// A printer's way to its target, one kind per system (posix/link.cpp over the
// port targets, win32/link.cpp over devices, files and Winsock): opened for
// one printer, written by one thread at a time, its writes ending early when
// the printer's abort flag is set from any thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zvx::printer {

// How a write ended.
enum class Wrote {
  kSome,    // the bytes taken, maybe none (the time-out, the abort flag): go on
  kClosed,  // the other end closed or reset the connection: nothing more will go
  kFailed,  // the target refused this write (`why` says so); a later one may go
};

class Link {
 public:
  Link() = default;
  // Closes the target: the last bytes are let out, a job is finished (or
  // cancelled when the abort flag is set).
  virtual ~Link() = default;
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // Writes up to `size` bytes within `budgetMs` milliseconds, ending early
  // when the abort flag is set; *written is the count taken.
  virtual Wrote Write(const unsigned char* data, std::size_t size, std::uint64_t budgetMs,
                      std::size_t* written, std::string* why) = 0;
};

// Opens `target` for a printer whose abort flag is `abort` (it outlives the
// link); null with the reason in *why (the device it led to first, where it
// names one).
std::unique_ptr<Link> OpenLink(const std::string& target, const std::atomic<bool>& abort,
                               std::string* why);

}  // namespace zvx::printer
