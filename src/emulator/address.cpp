/*
 * Splits an address text at its last colon and fills the caller's Address only once host and port
 * have both passed, so a refused text leaves it unchanged.
 */
#include "emulator/address.h"

#include <cstdlib>

namespace zvx::emulator {

bool ParseAddress(const std::string& text, Address* address, std::string* error) {
  std::string host = "127.0.0.1", port = text;
  if (const auto colon = text.rfind(':'); colon != std::string::npos) {
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
    // "[::1]:9100" loses its brackets and gives "::1"; a bare "::1" splits into ":" and "1", and
    // the colon left in the host refuses it.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
      host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string::npos) {
      *error = text + ": an IPv6 address is written in brackets, [::1]:9100";
      return false;
    }
  }
  // The five-digit cap comes before atoi, so the conversion cannot overflow. ":9100" is refused
  // for its empty host.
  if (host.empty() || port.empty() || port.size() > 5 ||
      port.find_first_not_of("0123456789") != std::string::npos ||
      std::atoi(port.c_str()) > 65535) {
    *error = text + ": not [HOST:]PORT with PORT from 0 to 65535";
    return false;
  }
  address->host = host;
  address->port = std::atoi(port.c_str());
  return true;
}

}  // namespace zvx::emulator
