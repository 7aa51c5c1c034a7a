/*
 * Compares the Host and Origin headers as text, resolving no name. OwnHost splits off the port and
 * accepts an IP address, localhost or the configured name; OwnOrigin then holds the origin against
 * that same Host.
 */
#include "emulator/web/own_host.h"

#include <arpa/inet.h>
#include <strings.h>

#include <string_view>

namespace zvx::emulator::web {

namespace {

bool IpAddress(const std::string& name) {
  unsigned char buffer[16];
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
    return ::inet_pton(AF_INET6, name.substr(1, name.size() - 2).c_str(), buffer) == 1;
  return ::inet_pton(AF_INET, name.c_str(), buffer) == 1;
}

// An empty name matches nothing, even when `named` is empty too.
bool SameName(const std::string& a, const std::string& b) {
  return !a.empty() && a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

bool OwnHost(const std::string& host, const std::string& named, int port) {
  // "[::1]:8080" splits into "[::1]" and "8080"; in "[::1]" a bracket follows the last colon, so
  // it stays whole, with port 80.
  std::string name = host, portText = "80";
  // The port follows the last colon outside an IPv6 address's brackets.
  if (const auto colon = host.rfind(':');
      colon != std::string::npos && host.find(']', colon) == std::string::npos) {
    name = host.substr(0, colon);
    portText = host.substr(colon + 1);
  }
  if (portText != std::to_string(port)) return false;
  const std::string bracketed = named.find(':') != std::string::npos ? "[" + named + "]" : named;
  return IpAddress(name) || SameName(name, "localhost") || SameName(name, bracketed);
}

bool OwnOrigin(const std::string& origin, const std::string& host) {
  constexpr std::string_view kScheme = "http://";
  // Equal length makes this a full match: a longer port or a missing Origin fails.
  return origin.size() == kScheme.size() + host.size() && origin.starts_with(kScheme) &&
         ::strncasecmp(origin.c_str() + kScheme.size(), host.c_str(), host.size()) == 0;
}

}  // namespace zvx::emulator::web
