// Rows of a CSV file: values between commas, a value in double quotes may
// hold commas, line breaks and doubled quotes (""); lines end in LF or CR LF.
// Blank lines are skipped; a UTF-8 byte-order mark at the start is dropped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zvx::tool {

struct CsvRow {
  int line;  // where the row starts, from 1
  std::vector<std::string> values;
};

// The rows, or false with `error` "LINE: what is wrong".
bool ReadCsv(std::string_view text, std::vector<CsvRow>* rows, std::string* error);

}  // namespace zvx::tool
