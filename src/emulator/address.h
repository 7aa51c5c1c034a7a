// `[HOST:]PORT` as the emulator's options give a TCP address: HOST a name,
// an IPv4 address or an IPv6 one in brackets, 127.0.0.1 when left out;
// PORT 0 (the system picks one) to 65535.
#pragma once

#include <string>

namespace zvx::emulator {

struct Address {
  std::string host = "127.0.0.1";
  int port = 0;
};

bool ParseAddress(const std::string& text, Address* address, std::string* error);

}  // namespace zvx::emulator
