// zvxlab print LABEL.json: builds the labels a label file describes (one,
// or one per CSV row) through the library's builders on a port. Every label
// is read and checked before the port opens: a fault in the file sends
// nothing.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cancel_on_interrupt.h"
#include "code_meaning.h"
#include "environment_help.h"
#include "label_build.h"
#include "label_input.h"
#include "port_choice.h"
#include "read_job.h"
#include "subcommands.h"
#include "zvxlab.h"

namespace zvx::tool {

namespace {

struct PrintArgs {
  std::string label;
  LabelRequest request;
  PortChoice port;
};

int RunPrint(const PrintArgs& a) {
  LabelFile file;
  std::vector<Label> labels;
  std::string error;
  if (!ReadLabels(a.label, a.request, &file, &labels, &error)) {
    std::fprintf(stderr, "zvxlab print: %s\n", error.c_str());
    return kUnreadable;
  }
  NameJobAfter(a.label);
  const CancelOnInterrupt interrupt;
  if (const int r = OpenChosenPort(a.port); r != 0) {
    std::fprintf(stderr, "zvxlab print: %s: %s\n", ChosenPortName(a.port).c_str(),
                 Interrupted() ? "cancelled before the port opened: nothing was sent"
                               : FailureText(r).c_str());
    return Interrupted() ? kInterrupted : 1;
  }
  error = BuildLabels(file, labels);
  ClosePort();
  if (error.empty()) return 0;
  if (Interrupted()) {
    std::fprintf(stderr, "zvxlab print: cancelled, the printer holds part of a job: %s\n",
                 error.c_str());
    return kInterrupted;
  }
  std::fprintf(stderr, "zvxlab print: %s\n", error.c_str());
  return 1;
}

}  // namespace

void AddPrint(CLI::App& app, int& status) {
  auto args = std::make_shared<PrintArgs>();
  CLI::App* sub = app.add_subcommand(
      "print", "Print the labels a label file (JSON) describes, through the library's builders");
  sub->add_option("LABEL", args->label,
                  "The label file: JSON, its format in label.schema.json (share/zvxlab)")
      ->required();
  AddLabelOptions(sub, args->request);
  AddPortOptions(sub, args->port);
  sub->footer(EnvironmentHelp());
  sub->callback([args, &status] { status = RunPrint(*args); });
}

}  // namespace zvx::tool
