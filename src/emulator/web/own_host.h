// Whether a request comes from the web page itself. The page has no login,
// so a request is served only when its Host header names this server (a
// page elsewhere whose name was pointed at this address is refused), and a
// request that changes something only when its Origin is this server too (a
// page elsewhere cannot submit a form to it).
#pragma once

#include <string>

namespace zvx::emulator::web {

// `host` as a Host header gives it, NAME[:PORT]: NAME an IP address (IPv6 in
// brackets), "localhost" or `named` (the host the server was told to listen
// at), PORT the server's `port` (left out only for 80).
bool OwnHost(const std::string& host, const std::string& named, int port);

// `origin` as an Origin header gives it: "http://" and the request's own
// Host, which OwnHost accepted.
bool OwnOrigin(const std::string& origin, const std::string& host);

}  // namespace zvx::emulator::web
