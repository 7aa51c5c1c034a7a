// The address of a raw TCP printer, as tcp://HOST[:PORT] names it on every
// system.
#pragma once

#include <string>

namespace zvx::os {

// HOST[:PORT] of "HOST[:PORT][/...]" (what follows "tcp://"), HOST an IPv6
// address in brackets when it holds colons, PORT 9100 when left out. Returns
// why it is not one, or null.
const char* SplitTcpAddress(const std::string& address, std::string* host, std::string* port);

}  // namespace zvx::os
