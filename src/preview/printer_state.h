// What the printer keeps between commands: the stored forms and graphics,
// and the variables and counters that fields refer to.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "preview/fields.h"
#include "preview/image.h"
#include "preview/notes.h"
#include "preview/stream.h"

namespace zvx::preview {

struct Variable {
  int length;
  char justification;
  std::string value;
};
struct Counter {
  int length;
  char justification;
  long long step;
  std::string value;
};

struct PrinterState {
  // A form is the commands stored between FS and FE; a recall holds its own
  // reference, so the form may be deleted while it runs.
  std::map<std::string, std::shared_ptr<const std::vector<Item>>> forms;
  // A graphic is shared with the placements that hold it.
  std::map<std::string, std::shared_ptr<const Image>> graphics;
  std::map<int, Variable> variables;
  std::map<int, Counter> counters;

  // The text of field data, references replaced by their justified values;
  // a reference to nothing defined is warned about and left out.
  std::string Resolve(int line, const std::vector<DataPart>& parts, Notes& notes) const;
  // After each printed label set, every counter steps.
  void StepCounters();
};

}  // namespace zvx::preview
