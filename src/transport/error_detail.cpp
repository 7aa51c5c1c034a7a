#include "transport/error_detail.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "os/call_note.h"
#include "transport/connection.h"
#include "transport/send.h"
#include "zvxlab_codes.h"

namespace zvx::transport {

namespace {

struct Detail {
  // Held only while the text and the register change together or the text
  // is copied out: never by a call that waits, so a reader answers at once.
  std::mutex lock;
  bool has = false;  // else the register's code has no detail: its own text
  char text[os::CallNote::kTextSize + 48] = {};
};

// Made on first use and never destroyed: the unload hook may record after
// the static objects are gone.
Detail& TheDetail() {
  alignas(Detail) static unsigned char storage[sizeof(Detail)];
  static auto* detail = new (storage) Detail;
  return *detail;
}

// Takes the call's note as the detail of `code`; with nothing noted, the
// code's own text when `always`, else no detail. 0 and ClosePort's -1 are
// no failures and have none. Called with the lock held.
void TakeNote(Detail& d, int code, bool always) {
  const os::CallNote& note = os::ThisCall();
  d.has = code != 0 && code != ZVX_E_PORT_CLOSED && (always || note.failure[0] || note.sendFailed);
  if (!d.has) return;
  const char* why = note.failure[0] ? note.failure : zvx_result_text(code);
  if (note.sendFailed) {
    std::snprintf(d.text, sizeof d.text, "%s (after %llu bytes)", why,
                  static_cast<unsigned long long>(note.sent));
  } else {
    std::snprintf(d.text, sizeof d.text, "%s", why);
  }
}

}  // namespace

void Record(int code) {
  Detail& d = TheDetail();
  const std::lock_guard<std::mutex> hold(d.lock);
  TakeNote(d, code, false);
  Conn().lastError.store(code, std::memory_order_relaxed);
}

int ReportUnrecorded(int code) {
  Detail& d = TheDetail();
  const std::lock_guard<std::mutex> hold(d.lock);
  TakeNote(d, code, true);
  return code;
}

int CopyDetail(char* text, int size) {
  Detail& d = TheDetail();
  const std::lock_guard<std::mutex> hold(d.lock);
  const char* detail = d.has ? d.text : zvx_result_text(LastError());
  const std::size_t length = std::strlen(detail);
  if (text && size > 0) {
    const std::size_t n = std::min(length, static_cast<std::size_t>(size - 1));
    std::memcpy(text, detail, n);
    text[n] = '\0';
  }
  return static_cast<int>(length + 1);
}

}  // namespace zvx::transport
