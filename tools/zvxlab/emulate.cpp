// zvxlab emulate: label printers on TCP ports and a serial line that
// interpret what arrives as a printer does, each printed label stored as a
// PNG with its report (src/emulator/). Runs until Ctrl-C or SIGTERM.
#include <exception>
#include <iostream>
#include <memory>
#include <new>

#include "emulator/run.h"
#include "subcommands.h"

namespace zvx::tool {

void AddEmulate(CLI::App& app, int& status) {
  auto config = std::make_shared<emulator::Config>();
  CLI::App* sub = app.add_subcommand(
      "emulate", "Printers on TCP ports and a serial line that store each label as a PNG");
  sub->add_option("--tcp", config->tcp,
                  "A printer listening at [HOST:]PORT (HOST 127.0.0.1 when left out; PORT 0: "
                  "any free one); each --tcp another printer. Default: 127.0.0.1:9100");
  sub->add_flag("--serial", config->serial,
                "A printer on a new pseudo-terminal; its path is printed, for ZVXLAB_COM1=PATH");
  sub->add_option("--baud", config->baud,
                  "The serial line's rate: bytes taken no faster than 10 bits each")
      ->check(CLI::Range(50LL, 4000000LL));
  sub->add_option("--http", config->http, "A web page at [HOST:]PORT (not in this build)");
  sub->add_option("--out", config->out,
                  "The label directory (made if missing); default: a fresh one, named at start");
  sub->add_option("--fault", config->faults,
                  "[N:]stall-after=BYTES, resume-after=SECONDS, close-after=BYTES, "
                  "reset-after=BYTES, slow=BYTES_PER_SECOND or refuse; N: that printer alone");
  sub->add_flag("--json", config->json, "Each line on standard output a JSON object");
  sub->callback([config, &status] {
    try {
      status = emulator::Run(*config);
    } catch (const std::bad_alloc&) {
      std::cerr << "zvxlab emulate: out of memory\n";
      status = 2;
    } catch (const std::exception& e) {
      std::cerr << "zvxlab emulate: " << e.what() << "\n";
      status = 2;
    }
  });
}

}  // namespace zvx::tool
