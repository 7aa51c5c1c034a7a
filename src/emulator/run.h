// zvxlab emulate as a whole: the printers made from the options, the label
// directory, the console's lines, and the end on SIGINT or SIGTERM.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "emulator/model.h"

namespace zvx::emulator {

struct Config {
  std::vector<std::string> tcp;  // [HOST:]PORT each; none and no serial: 127.0.0.1:9100
  bool serial = false;
  long long baud = 0;  // the serial line's, 0: unpaced
  std::string http;    // [HOST:]PORT of the web page, "" for none
  std::string out;     // the label directory, "" for a fresh one
  std::vector<std::string> faults;
  bool json = false;
};

// What serves the web page: started with the model once the printers are
// up, stopped (and waited for) before they are. Empty: no web page in this
// build.
struct WebPage {
  std::function<bool(Emulator& model, const std::string& address, std::string* error)> start;
  std::function<void()> stop;
};

// Runs until SIGINT or SIGTERM; the tool's status: 0 after a clean end, 2
// when the options or the printers' ports could not be set up (with a
// message on stderr).
int Run(const Config& config, const WebPage& web = {});

}  // namespace zvx::emulator
