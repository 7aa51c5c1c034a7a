/*
 * Builds JSON from the model's printers and labels and writes it through Text, on one line as an
 * event's data must be. The printers' text is also what a stream compares to tell whether a status
 * changed.
 */
#include "emulator/web/page_json.h"

namespace zvx::emulator::web {

std::string Text(const nlohmann::json& json) {
  // The default handler would throw on a byte that is not UTF-8; this one puts U+FFFD in its
  // place.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string PrintersJson(const std::vector<PrinterStatus>& printers) {
  // A default json value would print null for an empty list, not [].
  nlohmann::json out = nlohmann::json::array();
  for (const PrinterStatus& p : printers)
    out.push_back({{"number", p.number},
                   {"kind", p.kind},
                   {"address", p.address},
                   {"faults", p.faults},
                   {"faultState", p.faultState},
                   {"bytes", p.bytes},
                   {"connections", p.connections},
                   {"labels", p.labels},
                   {"connected", p.connected},
                   {"paused", p.paused}});
  return Text(out);
}

nlohmann::json LabelJson(const Label& label) {
  // The report as the preview writes it; its warnings carry their lines.
  nlohmann::json report = nlohmann::json::parse(label.report, nullptr, false);
  // value() below throws on anything but an object, so an unparsable report becomes an empty one,
  // without warnings.
  if (report.is_discarded()) report = nlohmann::json::object();
  const nlohmann::json warnings = report.value("warnings", nlohmann::json::array());
  // The cut counts bytes: 65536 go out whole, while 70000 give the first 65536, commandsBytes
  // 70000 and commandsCut true. Text replaces a character split by it.
  return {{"id", label.id},
          {"printer", label.printer},
          {"number", label.number},
          {"connection", label.connection},
          {"width", label.width},
          {"height", label.height},
          {"copies", label.copies},
          {"picture", label.png.empty()
                          ? nlohmann::json()
                          : nlohmann::json("/labels/" + std::to_string(label.id) + ".png")},
          {"warnings", warnings},
          {"commands", label.commands.substr(0, kShownCommands)},
          {"commandsBytes", label.commands.size()},
          {"commandsCut", label.commands.size() > kShownCommands}};
}

std::string LabelsJson(const std::vector<Label>& labels) {
  nlohmann::json out = nlohmann::json::array();
  for (const Label& l : labels) out.push_back(LabelJson(l));
  return Text(out);
}

}  // namespace zvx::emulator::web
