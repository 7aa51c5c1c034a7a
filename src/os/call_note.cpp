#include "os/call_note.h"

#include <cstdio>

namespace zvx::os {

void CallNote::NoteFailure(const char* where, const char* why) {
  if (!why) why = "";
  if (where && *where) {
    std::snprintf(failure, sizeof failure, "%s: %s", where, why);
  } else {
    std::snprintf(failure, sizeof failure, "%s", why);
  }
}

// A plain array per thread: nothing to destroy when a thread or the process ends.
CallNote& ThisCall() {
  thread_local CallNote note;
  return note;
}

}  // namespace zvx::os
