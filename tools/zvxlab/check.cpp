// zvxlab check JOB: renders the job as the preview does and checks each
// label: what the check finds, per label and field, on stdout; exit 0 when
// nothing fails, 1 when something does.
#include "preview/check.h"

#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bounds.h"
#include "label_input.h"
#include "read_back.h"
#include "read_job.h"
#include "subcommands.h"

namespace zvx::tool {

namespace {

constexpr const char* kFooter = R"(Checks, each a finding per label and field with its line:
  off-label      error    a field's full extent leaves the label or is cut by the gap
  quiet-zone     error    a barcode's quiet zone (10 modules each side; PDF417 2 all
                          round) cut by the label's edge or inked by another field
  overlap        error    other ink inside a text's or a barcode's extent
  module-size    error    a narrow element below 2 dots, a wide:narrow ratio outside
                          2:1..3:1 (Code 39, Codabar, Interleaved 2 of 5, Plessey,
                          MSI), a PDF417 row below 3 modules, an EAN/UPC module below
                          80% of 0.33 mm
  pdf417-fit     error    a PDF417 symbol larger than its W x H
  readable-line  warning  a barcode's human-readable line cut by the label's edge
  skipped        warning  a line the preview could not use (its warnings)
  read-back      advice   a barcode that zxing-cpp does not read back from the label
                          printed with half a dot of dot gain; never fails the check
Exit status: 0 no error (warnings printed), 1 an error (or, with --strict, a
warning), 2 a usage error, 3 a job that cannot be read.)";

struct CheckArgs {
  std::string job;
  bool json = false;
  bool strict = false;
  int dpi = 203;
  preview::Options limits;
  LabelRequest labels;
};

int RunCheck(const CheckArgs& a) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  // A non-zero result is already the exit status, so it is passed on as it is, with nothing
  // written to stdout.
  if (const int r = ReadJobOrLabels(a.job, a.limits.maxInput, a.labels, &bytes, &error); r != 0) {
    std::cerr << "zvxlab check: " << error << "\n";
    return r;
  }
  // The arguments are const, so the bounds are copied before --dpi is put in; the copy's dpi is
  // the one the check uses, whatever a.limits.dpi held.
  preview::Options limits = a.limits;
  limits.dpi = a.dpi;
  const preview::CheckReport report = preview::Check(bytes, CheckOptions(limits, a.strict));
  // Printed before the status is chosen, so a job that turns out not to be a label stream still
  // gets its report on stdout.
  std::cout << (a.json ? preview::FormatJson(report) : preview::FormatText(report));
  // Tested ahead of Failed(), so a stream that holds no labels gives kUnreadable even if the
  // report also counts as failed.
  if (report.report.notALabelStream) return kUnreadable;
  return report.Failed() ? 1 : 0;
}

}  // namespace

void AddCheck(CLI::App& app, int& status) {
  // CLI11 keeps references to these fields and fills them while parsing, after this function has
  // returned. The callback's copy of the pointer keeps them alive until then; status is held by
  // reference, so it must outlive the app.
  auto args = std::make_shared<CheckArgs>();
  CLI::App* sub =
      app.add_subcommand("check", "Check that each label of a job fits its label and will scan");
  sub->footer(kFooter);
  sub->add_option("JOB", args->job,
                  "The job: a capture file (PBuffi.txt), a stored job, or a label file (.json)")
      ->required();
  AddLabelOptions(sub, args->labels);
  sub->add_flag("--json", args->json, "The findings as JSON, with the preview's report");
  sub->add_flag("--strict", args->strict, "Warnings fail the check too");
  // A value outside the list, such as 200, is refused during parsing and RunCheck does not start.
  sub->add_option("--dpi", args->dpi, "The printer's resolution: its dots are the job's")
      ->check(CLI::IsMember({203, 300, 600}))
      ->capture_default_str();
  AddBounds(*sub, args->limits);
  sub->callback([args, &status] {
    // Memory running out (a limit of the process) ends the check with a
    // message, as it does the preview.
    try {
      status = RunCheck(*args);
      return;
    } catch (const std::bad_alloc&) {
      std::cerr << "zvxlab check: out of memory; lower --max-input, --max-dots or --max-labels\n";
    } catch (const std::exception& e) {
      std::cerr << "zvxlab check: " << e.what() << "\n";
    }
    // Reached only from the two handlers, since a finished check returns inside the try. It keeps
    // a check that broke off apart from status 1, which means that the job failed.
    status = 2;
  });
}

}  // namespace zvx::tool
