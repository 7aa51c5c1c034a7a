// IEEE 1284 device id fields.
#include <algorithm>
#include <cctype>
#include <string>

#include "os/posix/ports/usb_printers.h"

namespace zvx::os::posix {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::string Upper(std::string_view s) {
  std::string u(s);
  std::transform(u.begin(), u.end(), u.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return u;
}

struct KeyRow {
  const char* key;
  std::string DeviceId::*field;
};
// Several spellings lead to one member, so the order of rows does not decide between them; the
// order of the pairs in the text does, through the empty-field test in ParseDeviceId.
constexpr KeyRow kKeys[] = {
    {"MANUFACTURER", &DeviceId::make},
    {"MFG", &DeviceId::make},
    {"MODEL", &DeviceId::model},
    {"MDL", &DeviceId::model},
    {"SERIALNUMBER", &DeviceId::serial},
    {"SERIAL NUMBER", &DeviceId::serial},
    {"SERN", &DeviceId::serial},
    {"SN", &DeviceId::serial},
    {"COMMAND SET", &DeviceId::commandSet},
    {"COMMANDSET", &DeviceId::commandSet},
    {"CMD", &DeviceId::commandSet},
};

}  // namespace

DeviceId ParseDeviceId(std::string_view text) {
  DeviceId id;
  while (!text.empty()) {
    const auto end = std::min(text.find(';'), text.size());
    const std::string_view pair = text.substr(0, end);
    // A last pair without its semicolon has end equal to the size, so end + 1 would be past it;
    // remove_prefix beyond the view's length is undefined, hence the cap.
    text.remove_prefix(std::min(end + 1, text.size()));
    const auto colon = pair.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string key = Upper(Trim(pair.substr(0, colon)));
    for (const KeyRow& row : kKeys) {
      std::string& field = id.*row.field;
      // The first non-empty value stays: "MFG:A;MANUFACTURER:B;" gives make A, while
      // "MFG:;MANUFACTURER:B;" gives B. The split is at the first colon, so a value may contain
      // others.
      if (key == row.key && field.empty()) field = Trim(pair.substr(colon + 1));
    }
  }
  return id;
}

}  // namespace zvx::os::posix
