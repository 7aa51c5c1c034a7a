// zvxlab print LABEL.json: builds the labels a label file describes (one,
// or one per CSV row) through the library's builders on a port. Every label
// is read and checked before the port opens: a fault in the file sends
// nothing.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "code_meaning.h"
#include "label_build.h"
#include "label_input.h"
#include "read_job.h"
#include "subcommands.h"
#include "zvxlab.h"

namespace zvx::tool {

namespace {

struct PrintArgs {
  std::string label;
  LabelRequest request;
  int port = 1;
};

int RunPrint(const PrintArgs& a) {
  LabelFile file;
  std::vector<Label> labels;
  std::string error;
  if (!ReadLabels(a.label, a.request, &file, &labels, &error)) {
    std::fprintf(stderr, "zvxlab print: %s\n", error.c_str());
    return kUnreadable;
  }
  if (const int r = OpenPort(a.port); r != 0) {
    std::fprintf(stderr, "zvxlab print: port %d: %s\n", a.port, CodeMeaning(r).c_str());
    return 1;
  }
  error = BuildLabels(file, labels);
  ClosePort();
  if (error.empty()) return 0;
  std::fprintf(stderr, "zvxlab print: %s\n", error.c_str());
  return 1;
}

}  // namespace

void AddPrint(CLI::App& app, int& status) {
  auto args = std::make_shared<PrintArgs>();
  CLI::App* sub = app.add_subcommand(
      "print", "Print the labels a label file (JSON) describes, through the library's builders");
  sub->add_option("LABEL", args->label, "The label file (docs/label.schema.json)")->required();
  AddLabelOptions(sub, args->request);
  sub->add_option("--port", args->port, "Port 0 (capture file), 1-3 (LPT1-3) or 4-6 (COM1-3)")
      ->check(CLI::Range(0, 6))
      ->capture_default_str();
  sub->footer(
      "Exit status: 0 printed, 1 the port or a builder failed, 2 a usage error, 3 a label or "
      "CSV file that cannot be read or is not valid (nothing is sent).");
  sub->callback([args, &status] { status = RunPrint(*args); });
}

}  // namespace zvx::tool
