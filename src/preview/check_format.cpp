// The check's findings as text, one line each, and as JSON.
#include <iterator>
#include <string>

#include "preview/check.h"

namespace zvx::preview {

namespace {

const char* SeverityName(Severity s) {
  switch (s) {
    case Severity::kError:
      return "error";
    case Severity::kWarning:
      return "warning";
    case Severity::kAdvice:
      return "advice";
  }
  // Reached only by a value outside the enum; with no default label, a compiler can warn when a
  // new severity lacks its case.
  return "error";
}

std::string Counted(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Summary(const CheckReport& r) {
  return Counted(r.Count(Severity::kError), "error", "errors") + ", " +
         Counted(r.Count(Severity::kWarning), "warning", "warnings") + ", " +
         Counted(r.Count(Severity::kAdvice), "advice", "advice");
}

}  // namespace

std::string FormatText(const CheckReport& r) {
  std::string out = "labels checked: " + std::to_string(r.report.labels.size());
  if (r.report.labelsNotDrawn > 0)
    out += " (" + std::to_string(r.report.labelsNotDrawn) + " more not drawn, not checked)";
  out += "\n";
  for (const Finding& f : r.findings) {
    out += f.label > 0 ? "label " + std::to_string(f.label) + ", line " : "line ";
    out += std::to_string(f.line);
    if (!f.field.empty()) out += ", " + f.field;
    // A PDF417 symbol has the same word as field and as symbology, and is named once; a Code 39
    // reads "barcode Code 39".
    if (!f.symbology.empty() && f.symbology != f.field) out += " " + f.symbology;
    out += ": " + std::string(SeverityName(f.severity)) + " " + f.check + ": " +
           PrintableText(f.text) + "\n";
  }
  if (!r.readBackRun) out += "read-back: not run (no barcode reader)\n";
  out += std::string(r.Failed() ? "failed" : "passed") + (r.strict ? " (strict)" : "") + ": " +
         Summary(r) + "\n";
  return out;
}

std::string FormatJson(const CheckReport& r) {
  std::string out = "{\n  \"passed\": " + std::string(r.Failed() ? "false" : "true") +
                    ",\n  \"strict\": " + (r.strict ? "true" : "false") +
                    ",\n  \"readBack\": " + (r.readBackRun ? "true" : "false");
  // The three counts are written even when 0, so the keys are the same for every report.
  for (const Severity s : {Severity::kError, Severity::kWarning, Severity::kAdvice})
    out += ",\n  \"" +
           std::string(s == Severity::kError     ? "errors"
                       : s == Severity::kWarning ? "warnings"
                                                 : "advice") +
           "\": " + std::to_string(r.Count(s));
  out += ",\n  \"findings\": [";
  for (std::size_t i = 0; i < r.findings.size(); ++i) {
    const Finding& f = r.findings[i];
    out += i ? ",\n    " : "\n    ";
    // Label 0 and empty names become null. Severity and check go between plain quotes without
    // JsonText, so a check name must hold no quote or backslash.
    out +=
        "{\"label\": " + (f.label > 0 ? std::to_string(f.label) : std::string("null")) +
        ", \"line\": " + std::to_string(f.line) +
        ", \"field\": " + (f.field.empty() ? std::string("null") : JsonText(f.field)) +
        ", \"symbology\": " + (f.symbology.empty() ? std::string("null") : JsonText(f.symbology)) +
        ", \"severity\": \"" + SeverityName(f.severity) + "\", \"check\": \"" + f.check +
        "\", \"text\": " + JsonText(f.text) + "}";
  }
  // With no findings the list closes at once as []; otherwise the bracket takes a line of its own.
  out += r.findings.empty() ? "]" : "\n  ]";
  // The render's own report is nested as the last member; its trailing newlines are dropped so
  // that just one stands before the outer brace.
  std::string report = FormatJson(r.report);
  while (!report.empty() && report.back() == '\n') report.pop_back();
  return out + ",\n  \"report\": " + report + "\n}\n";
}

}  // namespace zvx::preview
