// The model as the web page reads it: printers and labels as JSON text.
#pragma once

#include <string>
#include <vector>

#include "emulator/model.h"

namespace zvx::emulator::web {

// [{number, kind, address, faults, faultState, bytes, connections, labels,
//   connected, paused}, ...]
std::string PrintersJson(const std::vector<PrinterStatus>& printers);

// {id, printer, number, connection, width, height, copies, picture (its URL,
// null when not written), warnings: [{line, text}], commands (the first
// kShownCommands bytes), commandsBytes, commandsCut}
nlohmann::json LabelJson(const Label& label);
inline constexpr std::size_t kShownCommands = 64 << 10;
std::string LabelsJson(const std::vector<Label>& labels);

// JSON text with bytes that are not UTF-8 (a stream's own) replaced.
std::string Text(const nlohmann::json& json);

}  // namespace zvx::emulator::web
