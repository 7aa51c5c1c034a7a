/*
 * Reads what the user names and turns it into labels or into the bytes for a preview. ReadLabels
 * and ReadJobOrLabels both lead to LabelsOf, which makes one label, or one per CSV row through
 * ReadRows. ReadJobOrLabels first has to tell a label file from a command stream, and sends only
 * the former's labels on to CaptureLabels. Every label is made and checked before that, so a bad
 * last row stops the run before anything is built.
 */
#include "label_input.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>

#include "csv_rows.h"
#include "label_build.h"
#include "read_job.h"

namespace zvx::tool {

namespace {

// The most a label file or a CSV file may hold.
constexpr std::size_t kMaxLabelFile = std::size_t{16} << 20;
constexpr std::size_t kMaxRowsFile = std::size_t{64} << 20;

// Success of ReadJob is not taken to mean that the file fits, so the size is tested afterwards.
// The shift by 20 turns bytes into MiB for the message.
bool ReadText(const std::string& path, std::size_t limit, std::string* text, std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!ReadJob(path, limit, &bytes, error)) {
    *error = "cannot read " + *error;
    return false;
  }
  if (bytes.size() > limit) {
    *error = path + ": larger than " + std::to_string(limit >> 20) + " MiB";
    return false;
  }
  text->assign(bytes.begin(), bytes.end());
  return true;
}

// --var's values by name (the last of a name counts).
std::map<std::string, std::string> Vars(const std::vector<std::string>& vars) {
  std::map<std::string, std::string> byName;
  for (const std::string& v : vars) {
    // Splits at the first '=', so "A=b=c" gives A the value "b=c" and "A=" an empty one. It relies
    // on the check in AddLabelOptions that there is an '=' and a name before it.
    const auto eq = v.find('=');
    byName[v.substr(0, eq)] = v.substr(eq + 1);
  }
  return byName;
}

// One label per row of the CSV file, its first line naming the columns;
// --var's values stand beside the row's, and win over a column of their name.
bool ReadRows(const LabelRequest& request, const LabelFile& file, std::vector<Label>* labels,
              std::string* error) {
  std::string text;
  if (!ReadText(request.csv, kMaxRowsFile, &text, error)) return false;
  std::vector<CsvRow> rows;
  std::string what;
  if (!ReadCsv(text, &rows, &what)) {
    *error = request.csv + ":" + what;
    return false;
  }
  // Row 0 holds the column names, so at least two rows are needed; this also makes rows[0] valid
  // below.
  if (rows.size() < 2) {
    *error = request.csv + ": no rows below the line of column names";
    return false;
  }
  const std::vector<std::string>& columns = rows[0].values;
  std::set<std::string> seen;
  // Of two columns with one name, emplace below would keep the first and drop the other without a
  // word.
  for (const std::string& c : columns) {
    if (!seen.insert(c).second) {
      *error =
          request.csv + ":" + std::to_string(rows[0].line) + ": column \"" + c + "\" named twice";
      return false;
    }
  }
  const auto vars = Vars(request.vars);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    // Equal counts keep row.values[c] in range below.
    if (row.values.size() != columns.size()) {
      *error = request.csv + ":" + std::to_string(row.line) + ": " +
               std::to_string(row.values.size()) + " values, the first line names " +
               std::to_string(columns.size()) + " columns";
      return false;
    }
    // The map starts with --var's values, and emplace leaves a name that is already there alone.
    // That is how --var wins: qty=5 stays 5 in a row whose qty is 9.
    Values values{vars, request.csv, row.line};
    for (std::size_t c = 0; c < columns.size(); ++c)
      values.byName.emplace(columns[c], row.values[c]);
    labels->emplace_back();
    if (!MakeLabel(file, values, &labels->back(), error)) return false;
  }
  return true;
}

// The labels of the file whose text is `text`.
bool LabelsOf(const std::string& path, const std::string& text, const LabelRequest& request,
              LabelFile* file, std::vector<Label>* labels, std::string* error) {
  labels->clear();
  if (!ReadLabelFile(path, text, file, error)) return false;
  if (!request.csv.empty()) return ReadRows(request, *file, labels, error);
  // With no CSV file `rows` stays "", so messages name no row and suggest --var instead.
  labels->emplace_back();
  return MakeLabel(*file, Values{Vars(request.vars), "", 0}, &labels->back(), error);
}

}  // namespace

void AddLabelOptions(CLI::App* sub, LabelRequest& request) {
  sub->add_option("--var", request.vars,
                  "NAME=VALUE: the value of the placeholder {{NAME}} (repeatable; it wins over "
                  "a CSV column of the same name)")
      ->check(
          [](const std::string& v) {
            // An empty argument stops at the first test, so front() is not called on it. An empty
            // string returned means accepted.
            return v.find('=') == std::string::npos || v.front() == '='
                       ? std::string("expected NAME=VALUE")
                       : std::string();
          },
          "NAME=VALUE");
  sub->add_option("--csv", request.csv,
                  "A CSV file: its first line names the columns, each further row is a label "
                  "whose placeholders take that row's values");
}

bool IsLabelFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The length test keeps size() - 5 from wrapping around on short paths.
  std::string end = path.size() >= 5 ? path.substr(path.size() - 5) : "";
  std::transform(end.begin(), end.end(), end.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (end == ".json") return true;
  // Without the ending, the content decides; an empty or all-blank file counts as no label file.
  const auto first = std::find_if_not(bytes.begin(), bytes.end(),
                                      [](std::uint8_t c) { return std::isspace(c) != 0; });
  return first != bytes.end() && *first == '{';
}

bool ReadLabels(const std::string& path, const LabelRequest& request, LabelFile* file,
                std::vector<Label>* labels, std::string* error) {
  std::string text;
  return ReadText(path, kMaxLabelFile, &text, error) &&
         LabelsOf(path, text, request, file, labels, error);
}

int ReadJobOrLabels(const std::string& path, std::size_t limit, const LabelRequest& request,
                    std::vector<std::uint8_t>* bytes, std::string* error) {
  // Whether it is a label file shows only after reading, so the read allows for a whole label file
  // even when `limit` is smaller.
  if (!ReadJob(path, std::max(limit, kMaxLabelFile), bytes, error)) {
    *error = "cannot read " + *error;
    return kUnreadable;
  }
  if (!IsLabelFile(path, *bytes)) {
    if (!request.vars.empty() || !request.csv.empty()) {
      *error = path + ": --var and --csv are for label files (.json), not command streams";
      return 2;
    }
    // Cuts a stream back to what the caller asked for, as the read above may have brought more.
    // With limit 100, 5000 bytes become 101, and the one extra still shows that the stream was too
    // long. SIZE_MAX is left out because adding 1 would wrap to 0 and empty the stream.
    if (limit != SIZE_MAX && bytes->size() > limit + 1) bytes->resize(limit + 1);
    return 0;
  }
  // The read may have allowed more than a label file may hold, if `limit` is larger.
  if (bytes->size() > kMaxLabelFile) {
    *error = path + ": a label file larger than " + std::to_string(kMaxLabelFile >> 20) + " MiB";
    return kUnreadable;
  }
  // The text is copied out first, because `bytes` is emptied and used again for the captured
  // output.
  const std::string text(bytes->begin(), bytes->end());
  LabelFile file;
  std::vector<Label> labels;
  bytes->clear();
  if (!LabelsOf(path, text, request, &file, &labels, error) ||
      !CaptureLabels(file, labels, bytes, error))
    return kUnreadable;
  return 0;
}

}  // namespace zvx::tool
