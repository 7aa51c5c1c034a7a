#include "port_choice.h"

#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <string>

#include "zvxlab.h"

namespace zvx::tool {

namespace {

// The ports by number: the name --port takes and the one the library's port
// variable is named after (ZVXLAB_LPT1 ...).
constexpr const char* kPortNames[] = {"capture", "lpt1", "lpt2", "lpt3", "com1", "com2", "com3"};
constexpr const char* kVariableNames[] = {"", "LPT1", "LPT2", "LPT3", "COM1", "COM2", "COM3"};
constexpr int kPortCount = 7;
constexpr int kTargetPort = 1;  // the port a --to target is opened through

// "0".."6" or a port's name, in any case.
std::optional<int> PortNumber(const std::string& text) {
  if (text.size() == 1 && text[0] >= '0' && text[0] < '0' + kPortCount) return text[0] - '0';
  for (int port = 0; port < kPortCount; ++port) {
    if (CLI::detail::to_lower(text) == kPortNames[port]) return port;
  }
  return std::nullopt;
}

// "{capture,lpt1,...}", as CLI::IsMember lists its values: the help and the
// completion show them.
std::string NameList() {
  std::string list;
  for (const char* name : kPortNames) list += (list.empty() ? "{" : ",") + std::string(name);
  return list + "}";
}

}  // namespace

CLI::Validator PortName() {
  return CLI::Validator(
      [](std::string& value) -> std::string {
        const std::optional<int> number = PortNumber(value);
        if (!number) return value + " is not a port: 0-6, capture, lpt1-lpt3 or com1-com3";
        value = std::to_string(*number);
        return "";
      },
      NameList(), "port");
}

void AddPortOptions(CLI::App* sub, PortChoice& choice) {
  CLI::Option* port =
      sub->add_option("--port", choice.port,
                      "The port: 0 or capture (the capture file PBuffi.txt), 1-3 or lpt1-lpt3, "
                      "4-6 or com1-com3")
          ->type_name("N|NAME")
          ->transform(PortName())
          ->capture_default_str();
  sub->add_option("--to", choice.target,
                  "A target instead of a port: tcp://HOST:PORT, cups://QUEUE, usblp:SERIAL, a "
                  "device, a named pipe or an existing file")
      ->type_name("TARGET")
      ->excludes(port);
}

int OpenChosenPort(const PortChoice& choice) {
  if (choice.target.empty()) return OpenPort(choice.port);
  const std::string variable = std::string("ZVXLAB_") + kVariableNames[kTargetPort];
  // Fails only for want of memory; the port's own target must not be opened instead.
  if (::setenv(variable.c_str(), choice.target.c_str(), 1) != 0) throw std::bad_alloc();
  return OpenPort(kTargetPort);
}

std::string ChosenPortName(const PortChoice& choice) {
  if (!choice.target.empty()) return choice.target;
  const int port = choice.port;
  if (port == 0) return "port 0 (the capture file)";
  return "port " + std::to_string(port) + " (" + kVariableNames[port] + ")";
}

void NameJobAfter(const std::string& file) {
  const std::string name = std::filesystem::path(file).filename().string();
  if (!name.empty()) ::setenv("ZVXLAB_JOB_TITLE", name.c_str(), 0);
}

}  // namespace zvx::tool
