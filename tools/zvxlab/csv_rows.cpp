/*
 * Reads the text in one forward pass, with one index and one line counter shared by all steps. The
 * outer loop takes a row and the inner one its values; a value ends with the index on a comma, a
 * line break or the end of the text, which decides whether the row goes on. Rows read before an
 * error stay in the output.
 */
#include "csv_rows.h"

namespace zvx::tool {

bool ReadCsv(std::string_view text, std::vector<CsvRow>* rows, std::string* error) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int line = 1;
  std::size_t i = 0;
  const auto fail = [&](int at, const std::string& what) {
    *error = std::to_string(at) + ": " + what;
    return false;
  };
  while (i < text.size()) {
    if (text[i] == '\n' || text.substr(i, 2) == "\r\n") {  // a blank line
      i += text[i] == '\n' ? 1 : 2;
      ++line;
      continue;
    }
    CsvRow row{line, {}};
    for (bool more = true; more;) {
      std::string value;
      if (i < text.size() && text[i] == '"') {
        // Line breaks inside the quotes advance the counter, so the opening line is kept for the
        // message about a missing closing quote.
        const int opened = line;
        for (++i;; ++i) {
          if (i == text.size()) return fail(opened, "a quoted value without its closing quote");
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              value += '"';
              ++i;
              continue;
            }
            ++i;
            break;
          }
          if (text[i] == '\n') ++line;
          value += text[i];
        }
        if (i < text.size() && text[i] != ',' && text[i] != '\n' && text.substr(i, 2) != "\r\n")
          return fail(line, "text after a quoted value's closing quote");
      } else {
        for (; i < text.size() && text[i] != ',' && text[i] != '\n' && text.substr(i, 2) != "\r\n";
             ++i) {
          if (text[i] == '"') return fail(line, "a quote inside a value that is not quoted");
          value += text[i];
        }
      }
      row.values.push_back(std::move(value));
      // A comma promises another value even at the end of the text: "a," gives "a" and an empty
      // value.
      more = i < text.size() && text[i] == ',';
      if (more) ++i;
    }
    if (i < text.size()) {  // the row's line break
      i += text[i] == '\n' ? 1 : 2;
      ++line;
    }
    rows->push_back(std::move(row));
  }
  return true;
}

}  // namespace zvx::tool
