// The stored-form builders: start a form download ("FS"), delete a form
// ("FK"), run a form ("FR"). One procedure; the rows differ in command and
// codes. Each call takes working memory for the name check and gives it back
// before it returns.
#include <cstring>

#include "commands/frame.h"
#include "os/os.h"
#include "zvxlab.h"

namespace zvx::commands {
namespace {

struct NameCommand {
  const char* letters;  // the command, written before the quoted name
  int closed;
  int memory;  // the working memory cannot be had
  int invalid;
  int send;
};

constexpr std::size_t kWorkingMemory = 100;

// Working memory of one call, released exactly once on every path.
class WorkingMemory {
 public:
  WorkingMemory() : p_(static_cast<char*>(os::Api().Alloc(kWorkingMemory))) {}
  ~WorkingMemory() {
    if (p_) os::Api().Free(p_);
  }
  WorkingMemory(const WorkingMemory&) = delete;
  WorkingMemory& operator=(const WorkingMemory&) = delete;
  explicit operator bool() const { return p_ != nullptr; }
  char* Get() const { return p_; }

 private:
  char* p_;
};

// The name passes the stored-name rule and holds no line break. A passing
// name is copied into the working memory, from which the command is written.
bool CheckName(const char* name, char* memory) {
  if (!IsValidStoredName(name) || HasLineBreak(name)) return false;
  std::memcpy(memory, name, std::strlen(name) + 1);
  return true;
}
static_assert(kMaxStoredName < kWorkingMemory);

int SendNameCommand(const NameCommand& row, const char* name) {
  module::StateGuard guard;
  if (!transport::IsPortOpen()) return row.closed;
  CommandWriter w = BeginCommand();
  WorkingMemory memory;
  if (!memory) return Refuse(row.memory);
  if (!CheckName(name, memory.Get())) return Refuse(row.invalid);
  if (!w.Printf("%s\"%s\"\r\n", row.letters, memory.Get())) return Refuse(row.invalid);
  return SendCommand(row.send);
}

// Each sends the letters, the name between double quotes, CR LF.
// clang-format off
//                                  letters closed memory invalid send
constexpr NameCommand kFormDownload{"FS",   -3224, -3025, -3026, -3027};
constexpr NameCommand kFormDel     {"FK",   -3223, -3019, -3020, -3021};
constexpr NameCommand kExecForm    {"FR",   -3222, -3022, -3023, -3024};
// clang-format on

}  // namespace
}  // namespace zvx::commands

using zvx::commands::SendNameCommand;

extern "C" ZVX_API int ZVX_CALL ZVX_FormDownload(const char* name) {
  return SendNameCommand(zvx::commands::kFormDownload, name);
}
extern "C" ZVX_API int ZVX_CALL ZVX_FormDel(const char* name) {
  return SendNameCommand(zvx::commands::kFormDel, name);
}
extern "C" ZVX_API int ZVX_CALL ZVX_ExecForm(const char* name) {
  return SendNameCommand(zvx::commands::kExecForm, name);
}
