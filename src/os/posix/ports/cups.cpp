// A raw job on a CUPS queue: created when the port opens, every send streams
// into it, the close finishes it. Cancel or the stall limit cancels it in
// CUPS; a finish that fails is logged and the job left for CUPS to report.
// A hung server holds nothing up for long: the stall clock runs while the
// finish waits, and a request after a Cancel or at the process's end waits a
// second or two, then gives the job up.
#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "os/posix/kernel/objects.h"
#include "os/posix/ports/kinds.h"
#include "os/posix/ports/stream.h"

namespace zvx::os::posix {

namespace {

constexpr int kConnectTimeoutMs = 5000;
// The longest a request to the server (a job created or finished, a queue
// asked about) waits for it.
constexpr double kServerTimeoutSeconds = 30;
constexpr auto kServerTimeout = std::chrono::seconds(30);
// The longest a request made after a Cancel, or at the process's end, waits
// for the server, its connection included; then the job is given up.
constexpr auto kGiveUpAfter = std::chrono::seconds(2);
constexpr const char* kGivenUp = "the server did not answer in time; the job is given up";
// A write waiting for the server looks at the abort flag this often.
constexpr double kAbortCheckSeconds = 0.1;
constexpr const char* kNoServer = "the CUPS server cannot be reached";

// A queue name as CUPS makes them: printable, no space, no '/', '#' or '?'
// (which would name another resource of the server than the queue).
bool IsQueueName(const std::string& q) {
  return !q.empty() && q.size() < 128 && std::all_of(q.begin(), q.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u != 0x7f && c != '/' && c != '#' && c != '?' && c != '\\';
  });
}

http_t* Connect() {
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              kConnectTimeoutMs, nullptr);
  if (http) httpSetTimeout(http, kServerTimeoutSeconds, nullptr, nullptr);
  return http;
}

// How long a request waits for the server, and whether it stopped waiting
// (then its status may be an earlier request's).
struct Wait {
  Clock::time_point until;
  bool cut = false;
  // Asked by libcups each time the server has said nothing for a while.
  static int Goes(http_t*, void* self) {
    auto* w = static_cast<Wait*>(self);
    w->cut = Clock::now() >= w->until;
    return !w->cut;
  }
  // libcups may fail a request that waited past `until` before it asks
  // Goes again (a loaded machine): that failure is the wait given up too.
  bool GivenUp() const { return cut || Clock::now() >= until; }
};

// Cancels a job through a connection of its own (the job's own one is inside
// the job's request), within kGiveUpAfter; logs a failure under `what`.
void CancelJob(const std::string& target, const std::string& queue, int id, const char* what) {
  Wait wait{Clock::now() + kGiveUpAfter};
  http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              std::chrono::milliseconds(kGiveUpAfter).count(), nullptr);
  if (!http) {
    LogMessage(what, target.c_str(), kNoServer);
    return;
  }
  httpSetTimeout(http, kAbortCheckSeconds, &Wait::Goes, &wait);
  const ipp_status_t status = cupsCancelJob2(http, queue.c_str(), id, 0);
  if (wait.cut || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
    LogMessage(what, target.c_str(), wait.GivenUp() ? kGivenUp : cupsLastErrorString());
  }
  httpClose(http);
}

class CupsTarget final : public WatchedTarget {
 public:
  CupsTarget(const Driver& driver, std::string target, std::string queue, http_t* http, int id)
      : WatchedTarget(driver),
        target_(std::move(target)),
        queue_(std::move(queue)),
        http_(http),
        id_(id) {
    httpSetTimeout(http_, kAbortCheckSeconds, &KeepWaiting, this);
  }
  ~CupsTarget() override { httpClose(http_); }

  void Cancel() override {
    if (!ended_) CancelAs("WriteFile");
  }

  void Finish() override {
    if (!ended_ && (broken_ || driver_.Aborted())) CancelAs("CloseHandle");
    if (!ended_) FinishJob();
    WatchedTarget::Finish();
  }

 private:
  Err Transfer(const unsigned char* data, std::uint32_t size, Clock::time_point deadline,
               std::uint32_t* written) override {
    deadline_ = deadline;
    std::uint32_t done = 0;
    // One request write: libcups waits for the server in steps of 100 ms,
    // asking KeepWaiting after each, so a Cancel ends it within one step.
    if (!driver_.Aborted() && !broken_) {
      if (cupsWriteRequestData(http_, reinterpret_cast<const char*>(data), size) ==
          HTTP_STATUS_CONTINUE) {
        done = size;
        Progress();
      } else {
        // The request is cut off somewhere inside: the job cannot go on.
        broken_ = true;
        if (!driver_.Aborted()) LogMessage("WriteFile", target_.c_str(), FailureText());
      }
    }
    *written = done;
    return broken_ && done == 0 && !driver_.Aborted() ? kErrGenFailure : kErrSuccess;
  }

  // Asked by libcups each time the server has taken nothing for a while.
  static int KeepWaiting(http_t*, void* self) {
    auto* job = static_cast<CupsTarget*>(self);
    job->cut_ = job->driver_.Aborted() || Clock::now() >= job->deadline_;
    return !job->cut_;
  }

  // Ends the job's request. Its answer is waited for with the stall clock
  // running, as long as the server's time-out allows, a second or two at the
  // process's end; a stall's Cancel ends the wait and cancels the job.
  void FinishJob() {
    deadline_ = Clock::now() + (ProcessEnding() ? kGiveUpAfter : kServerTimeout);
    cut_ = false;
    driver_.sink->Begins();
    const ipp_status_t status = cupsFinishDocument(http_, queue_.c_str());
    if (driver_.Aborted()) {
      CancelAs("CloseHandle");
    } else if (cut_ || status > IPP_STATUS_OK_EVENTS_COMPLETE) {
      const bool late = cut_ || Clock::now() >= deadline_;
      LogMessage("CloseHandle", target_.c_str(), late ? kGivenUp : cupsLastErrorString());
    }
  }

  const char* FailureText() const {
    if (Clock::now() >= deadline_) return "the write time-out passed";
    const int e = httpError(http_);
    return e ? std::strerror(e) : "the server ended the request";
  }

  void CancelAs(const char* what) {
    ended_ = true;
    CancelJob(target_, queue_, id_, what);
  }

  const std::string target_;
  const std::string queue_;
  http_t* const http_;
  const int id_;
  Clock::time_point deadline_ = Clock::time_point::max();
  bool broken_ = false;  // a write failed part-way: the job cannot be finished
  bool ended_ = false;   // cancelled
  bool cut_ = false;     // KeepWaiting stopped the last wait
};

// The job's title: ZVXLAB_JOB_TITLE when set, else "zvxlab". It comes from
// outside and goes into an IPP name: cut to a name's 255 bytes at a whole
// character, every control character and every byte that is not UTF-8
// replaced by '?'.
std::string JobTitle() {
  constexpr std::size_t kMaxName = 255;
  const char* value = std::getenv("ZVXLAB_JOB_TITLE");
  if (!value || !*value) return "zvxlab";
  std::string title;
  for (const auto* p = reinterpret_cast<const unsigned char*>(value); *p;) {
    // The length of the UTF-8 sequence at p, 0 when it is none.
    std::size_t n = *p < 0x80                 ? 1
                    : *p >= 0xc2 && *p < 0xe0 ? 2
                    : *p >= 0xe0 && *p < 0xf0 ? 3
                    : *p >= 0xf0 && *p < 0xf5 ? 4
                                              : 0;
    for (std::size_t i = 1; i < n; ++i) {
      if ((p[i] & 0xc0) != 0x80) n = 0;
    }
    if (title.size() + std::max<std::size_t>(n, 1) > kMaxName) break;
    if (n == 0 || (n == 1 && (*p < 0x20 || *p == 0x7f))) {
      title += '?';
      ++p;
    } else {
      title.append(reinterpret_cast<const char*>(p), n);
      p += n;
    }
  }
  return title;
}

bool CheckQueueName(const std::string& queue, std::string* why) {
  if (IsQueueName(queue)) return true;
  *why = "not a CUPS queue name";
  return false;
}

}  // namespace

Err OpenCups(const Named& t, const Opening&, const Driver& driver, Opened* out) {
  const std::string& queue = t.rest;
  if (!CheckQueueName(queue, &out->why)) return kErrFileNotFound;
  http_t* http = Connect();
  if (!http) {
    out->why = kNoServer;
    return kErrFileNotFound;
  }
  const std::string title = JobTitle();
  const int id = cupsCreateJob(http, queue.c_str(), title.c_str(), 0, nullptr);
  if (id == 0) {
    out->why = cupsLastErrorString();
    httpClose(http);
    return kErrFileNotFound;
  }
  if (cupsStartDocument(http, queue.c_str(), id, "zvxlab", CUPS_FORMAT_RAW, 1) !=
      HTTP_STATUS_CONTINUE) {
    out->why = cupsLastErrorString();
    httpClose(http);
    CancelJob(t.target, queue, id, "OpenPort");
    return kErrFileNotFound;
  }
  out->target.reset(new (std::nothrow) CupsTarget(driver, t.target, queue, http, id));
  if (!out->target) {
    out->why = "out of memory";
    httpClose(http);
    CancelJob(t.target, queue, id, "OpenPort");
    return kErrNotEnoughMemory;
  }
  return kErrSuccess;
}

Err ProbeCups(const Named& t, std::string*, std::string* why) {
  const std::string& queue = t.rest;
  if (!CheckQueueName(queue, why)) return kErrFileNotFound;
  http_t* http = Connect();
  if (!http) {
    *why = kNoServer;
    return kErrFileNotFound;
  }
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", queue.c_str());
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-is-accepting-jobs");
  ipp_t* response = cupsDoRequest(http, request, "/");
  Err err = kErrSuccess;
  if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    *why = cupsLastErrorString();
    err = kErrFileNotFound;
  } else if (!ippGetBoolean(
                 ippFindAttribute(response, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN), 0)) {
    *why = "the queue does not accept jobs";
    err = kErrAccessDenied;
  }
  ippDelete(response);
  httpClose(http);
  return err;
}

}  // namespace zvx::os::posix
