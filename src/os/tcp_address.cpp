// The address of a tcp:// printer: HOST[:PORT].
#include "os/tcp_address.h"

#include <cstdlib>

namespace zvx::os {

namespace {

constexpr const char* kDefaultPort = "9100";

}  // namespace

// The outputs are written before the checks are done, so after a non-null return they may hold
// rejected text.
const char* SplitTcpAddress(const std::string& address, std::string* host, std::string* port) {
  const std::string authority = address.substr(0, address.find_first_of("/?#"));
  std::string rest;
  if (!authority.empty() && authority[0] == '[') {
    const auto close = authority.find(']');
    if (close == std::string::npos) return "no closing bracket after the IPv6 address";
    *host = authority.substr(1, close - 1);
    rest = authority.substr(close + 1);
  } else {
    // The rest keeps its colon: "box:9101/x" gives "box" and ":9101", while an unbracketed
    // "fe80::1" leaves "::1", whose port ":1" is refused below.
    const auto colon = authority.find(':');
    *host = authority.substr(0, colon);
    rest = colon == std::string::npos ? "" : authority.substr(colon);
  }
  if (host->empty()) return "no host";
  if (rest.empty()) {
    *port = kDefaultPort;
    return nullptr;
  }
  if (rest[0] != ':') return "unexpected text after the host";
  *port = rest.substr(1);
  // "box:" fails here instead of taking the default. Digits only keeps out the signs and spaces
  // strtol accepts, and five of them cannot overflow a long.
  if (port->empty() || port->size() > 5 ||
      port->find_first_not_of("0123456789") != std::string::npos) {
    return "the port is not a number from 1 to 65535";
  }
  const long number = std::strtol(port->c_str(), nullptr, 10);
  if (number < 1 || number > 65535) return "the port is not a number from 1 to 65535";
  return nullptr;
}

}  // namespace zvx::os
