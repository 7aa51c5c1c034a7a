// What the export call under way on this thread met in the system: the last
// failure in words ("tcp://127.0.0.1:9: Connection refused") and the bytes its
// sends put out, so that the failure the call reports can say why and how far
// it got. Each outermost export call begins a note of its own (the
// module-state guard); a nested export call adds to its caller's.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zvx::os {

struct CallNote {
  static constexpr std::size_t kTextSize = 512;
  char failure[kTextSize] = {};  // "where: why", or empty
  std::uint64_t sent = 0;        // bytes the call's sends put out
  bool sendFailed = false;       // a send of the call ended short

  void Begin() {
    failure[0] = '\0';
    sent = 0;
    sendFailed = false;
  }
  // "where: why", or `why` alone when `where` is null or empty; cut to fit.
  void NoteFailure(const char* where, const char* why);
};

// This thread's note.
CallNote& ThisCall();

}  // namespace zvx::os
