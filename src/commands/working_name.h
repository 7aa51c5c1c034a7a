// The per-call working memory of the builders that check a stored name: a
// copy of the name, allocated with the library's allocator (so that running
// out of memory is a result), released when the object goes.
#pragma once

#include <cstring>

#include "commands/frame.h"
#include "os/os.h"

namespace zvx::commands {

class WorkingName {
 public:
  explicit WorkingName(const char* name)
      : memory_(static_cast<char*>(os::Api().Alloc(kMaxStoredName + 1))),
        valid_(IsValidStoredName(name) && !HasLineBreak(name)) {
    if (memory_ && valid_) std::memcpy(memory_, name, std::strlen(name) + 1);
  }
  ~WorkingName() { Release(); }
  WorkingName(const WorkingName&) = delete;
  WorkingName& operator=(const WorkingName&) = delete;

  bool Allocated() const { return memory_ != nullptr; }
  // The name passes the stored-name rule and holds no CR or LF.
  bool Valid() const { return valid_; }
  const char* Text() const { return memory_; }
  void Release() {
    os::Api().Free(memory_);
    memory_ = nullptr;
  }

 private:
  char* memory_;
  bool valid_;
};

}  // namespace zvx::commands
