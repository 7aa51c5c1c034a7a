// Which port a printing subcommand opens: `--port N|NAME` (0-6, or capture,
// lpt1-lpt3, com1-com3) or `--to TARGET` (a target of its own, such as
// tcp://host:9100), one or the other.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace zvx::tool {

struct PortChoice {
  int port = 1;        // 0 the capture file, 1-3 LPT1-3, 4-6 COM1-3
  std::string target;  // --to: opened through a port of its own; "" for --port
};

// Turns a port's number or name (any case) into its number; refuses the rest.
CLI::Validator PortName();

// Adds --port and --to to `sub`; each excludes the other.
void AddPortOptions(CLI::App* sub, PortChoice& choice);

// Opens the chosen port: 0 or OpenPort's code. A --to target becomes the
// value of LPT1's port variable in this process, and LPT1 is opened.
int OpenChosenPort(const PortChoice& choice);

// What was opened, for messages: "port 5 (COM2)" or the --to target.
std::string ChosenPortName(const PortChoice& choice);

// Names the job after `file` (its last part) where the caller has not named
// it: the title a CUPS queue shows. Before OpenChosenPort.
void NameJobAfter(const std::string& file);

}  // namespace zvx::tool
