// The stored-form builders: start a form download ("FS"), delete a form
// ("FK"), run a form ("FR"). One procedure; the rows differ in command and
// codes. Each call takes working memory for the name check and gives it back
// before it returns.
#include "commands/frame.h"
#include "commands/steps.h"
#include "commands/working_name.h"
#include "zvxlab_codes.h"

namespace zvx::commands {
namespace {

struct NameCommand {
  const char* letters;  // the command, written before the quoted name
  int closed;
  int memory;  // the working memory cannot be had
  int invalid;
  int send;
};

int SendNameCommand(Sink& sink, const NameCommand& row, const char* name) {
  if (!sink.Open()) return row.closed;
  CommandWriter w = sink.Begin();
  WorkingName copy(name);
  if (!copy.Allocated()) return sink.Record(row.memory);
  if (!copy.Valid()) return sink.Record(row.invalid);
  if (!w.Printf("%s\"%s\"\r\n", row.letters, copy.Text())) return sink.Record(row.invalid);
  return sink.Finish(row.send);
}

// Each sends the letters, the name between double quotes, CR LF.
// clang-format off
//                                  letters closed memory invalid send
constexpr NameCommand kFormDownload{"FS",   ZVX_E_FORM_DOWNLOAD_CLOSED, ZVX_E_FORM_DOWNLOAD_NO_MEMORY, ZVX_E_FORM_DOWNLOAD_BAD_NAME, ZVX_E_FORM_DOWNLOAD_SEND};
constexpr NameCommand kFormDel     {"FK",   ZVX_E_FORM_DEL_CLOSED, ZVX_E_FORM_DEL_NO_MEMORY, ZVX_E_FORM_DEL_BAD_NAME, ZVX_E_FORM_DEL_SEND};
constexpr NameCommand kExecForm    {"FR",   ZVX_E_EXEC_FORM_CLOSED, ZVX_E_EXEC_FORM_NO_MEMORY, ZVX_E_EXEC_FORM_BAD_NAME, ZVX_E_EXEC_FORM_SEND};
// clang-format on

}  // namespace
}  // namespace zvx::commands

namespace zvx::commands::steps {

int ZVX_FormDownload(Sink& sink, const char* name) {
  return SendNameCommand(sink, kFormDownload, name);
}
int ZVX_FormDel(Sink& sink, const char* name) { return SendNameCommand(sink, kFormDel, name); }
int ZVX_ExecForm(Sink& sink, const char* name) { return SendNameCommand(sink, kExecForm, name); }

}  // namespace zvx::commands::steps
