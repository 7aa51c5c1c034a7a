// A printer's link on Linux: the port target its value names (a path,
// tcp://, cups://, usblp:, usb://), driven by the printer's own abort flag.
// The send loop keeps its stall clock itself, so the targets' sink is idle.
#include "printer/link.h"

#include <algorithm>
#include <limits>
#include <new>

#include "os/call_note.h"
#include "os/posix/kernel/objects.h"
#include "os/posix/ports/target.h"

namespace zvx::printer {

namespace {

namespace posix = os::posix;

class NoClock final : public posix::TransferSink {
 public:
  void Begins() override {}
  void Progress() override {}
  void Ends() override {}
};

NoClock g_noClock;  // holds nothing: shared by every printer

class TargetLink final : public Link {
 public:
  explicit TargetLink(const std::atomic<bool>& abort) : driver_{&abort, &g_noClock} {}
  ~TargetLink() override {
    if (target_) target_->Finish();
  }

  bool Open(const std::string& target, std::string* why) {
    posix::Opened opened;
    if (posix::OpenTarget(target, {}, driver_, &opened) != os::kErrSuccess) {
      const std::string reason = opened.why.empty() ? "no memory" : opened.why;
      *why = opened.where == target || opened.where.empty() ? reason : opened.where + ": " + reason;
      return false;
    }
    target_ = std::move(opened.target);
    return true;
  }

  Wrote Write(const unsigned char* data, std::size_t size, std::uint64_t budgetMs,
              std::size_t* written, std::string* why) override {
    // The target says why a write failed in this thread's note.
    os::CallNote& note = os::ThisCall();
    note.Begin();
    const auto chunk = static_cast<std::uint32_t>(
        std::min<std::size_t>(size, std::numeric_limits<std::uint32_t>::max()));
    std::uint32_t count = 0;
    const os::Err err = target_->Write(data, chunk, budgetMs, &count);
    *written = count;
    if (err == os::kErrSuccess) return Wrote::kSome;
    *why = note.failure[0] ? note.failure : posix::ErrText(err);
    return err == os::kErrBrokenPipe ? Wrote::kClosed : Wrote::kFailed;
  }

 private:
  posix::Driver driver_;  // before the target, which keeps a reference to it
  std::unique_ptr<posix::Target> target_;
};

}  // namespace

std::unique_ptr<Link> OpenLink(const std::string& target, const std::atomic<bool>& abort,
                               std::string* why) {
  std::unique_ptr<TargetLink> link(new (std::nothrow) TargetLink(abort));
  if (!link) {
    *why = "no memory";
    return nullptr;
  }
  if (!link->Open(target, why)) return nullptr;
  return link;
}

}  // namespace zvx::printer
