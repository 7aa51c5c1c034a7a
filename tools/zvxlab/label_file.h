// Labels described in a JSON file:
//   {"label": {"width": 812, "height": 400, "gap": 24, ...},
//    "fields": [{"text": {"x": 30, "y": 20, "font": 3, "data": "..."}}, ...],
//    "copies": 1}
// Each part is a builder of the library with named members (label_kinds.h).
// Any string may hold {{NAME}} placeholders, filled from the values given.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "json_lines.h"
#include "label_kinds.h"

namespace zvx::tool {

// A label file read: its path (as messages name it) and its document.
struct LabelFile {
  std::string path;
  JsonWithLines json;
};

// One builder call of a label; `where` names its part ("fields[2].barcode")
// and `line` the file's line, for messages.
struct Call {
  const Part* part;
  Args args;
  std::string where;
  int line;
};
using Label = std::vector<Call>;

// The values of the placeholders for one label, and where they come from
// for messages: `rows` is the CSV file ("" for none), `rowLine` the row's line.
struct Values {
  std::map<std::string, std::string> byName;
  std::string rows;
  int rowLine = 0;
};

// Parses the file's text; `error` "PATH:LINE: what" when it is no JSON.
bool ReadLabelFile(const std::string& path, const std::string& text, LabelFile* out,
                   std::string* error);

// The calls of one label with `values` put in: every member checked as its
// builder would, so that a label that passes sends whole. `error` is
// "PATH:LINE: PART: what", e.g.
//   label.json:7: fields[2].barcode: unknown member "heigth"
bool MakeLabel(const LabelFile& file, const Values& values, Label* out, std::string* error);

}  // namespace zvx::tool
