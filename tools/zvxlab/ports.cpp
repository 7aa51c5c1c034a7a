// zvxlab ports: the six ports, where each points and whether it can be
// reached now (nothing is sent and no job created), and the USB printers.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "environment_help.h"
#include "subcommands.h"
#include "zvxlab.h"

namespace zvx::tool {

void AddPorts(CLI::App& app, int& status) {
  CLI::App* sub = app.add_subcommand(
      "ports", "Where LPT1-3 and COM1-3 point, whether each can be reached, the USB printers");
  sub->footer(EnvironmentHelp());
  sub->callback([&status] {
    static constexpr const char* kNames[] = {"LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3"};
    for (int port = 1; port <= 6; ++port) {
      char where[512];
      char why[256];
      const int r = ProbePort(port, where, sizeof where, why, sizeof why);
      std::printf("%d %s  %-40s %s%s\n", port, kNames[port - 1], where,
                  r == 0 ? "reachable" : "not reachable: ", r == 0 ? "" : why);
    }
    std::string list(ListUsbPrinters(nullptr, 0), '\0');
    ListUsbPrinters(list.data(), static_cast<int>(list.size()));
    list.resize(std::strlen(list.c_str()));  // the list may have changed meanwhile
    std::printf("USB printers:%s\n", list.empty() ? " none" : "");
    // One printer a line; the last may lack its newline (the list was cut
    // where it changed, or at a NUL in an id).
    for (std::size_t at = 0; at < list.size();) {
      const auto end = std::min(list.find('\n', at), list.size());
      std::string line = list.substr(at, end - at);
      if (const auto tab = line.find('\t'); tab != std::string::npos) line.replace(tab, 1, "  ");
      std::printf("  %s\n", line.c_str());
      at = end + 1;
    }
    status = 0;
  });
}

}  // namespace zvx::tool
