// A USB printer named by its serial number ("usblp:SERIAL"), or the first one
// ("usblp:"), or as CUPS writes its address ("usb://MAKE/MODEL?serial=S"):
// found among the printer-class devices and opened as its device.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "os/posix/ports/kinds.h"
#include "os/posix/ports/usb_printers.h"

namespace zvx::os::posix {

namespace {

// What the printer is picked by; all empty: the first printer.
struct Wanted {
  std::string make;
  std::string model;
  std::string serial;
};

// %XX escapes as CUPS writes them, '+' kept; false on a broken escape.
bool Unescape(const std::string& in, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out->push_back(in[i]);
      continue;
    }
    if (i + 2 >= in.size() || !std::isxdigit(static_cast<unsigned char>(in[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(in[i + 2]))) {
      return false;
    }
    out->push_back(static_cast<char>(std::strtol(in.substr(i + 1, 2).c_str(), nullptr, 16)));
    i += 2;
  }
  return true;
}

// "usb://MAKE/MODEL?serial=S&interface=1": the make, the model and the serial
// number (the other parameters do not pick a printer). Returns why it is not
// one, or null.
const char* ParseUsbAddress(const std::string& address, Wanted* w) {
  const auto query = address.find('?');
  const std::string where = address.substr(0, query);
  const auto slash = where.find('/');
  if (slash == 0 || slash == std::string::npos || slash + 1 == where.size()) {
    return "no make and model in the USB address";
  }
  if (!Unescape(where.substr(0, slash), &w->make) ||
      !Unescape(where.substr(slash + 1), &w->model)) {
    return "a broken %-escape in the USB address";
  }
  for (std::size_t at = query; at != std::string::npos && at < address.size();) {
    const auto next = address.find('&', at + 1);
    const std::string param = address.substr(at + 1, next - at - 1);
    if (param.rfind("serial=", 0) == 0) {
      if (!Unescape(param.substr(7), &w->serial) || w->serial.empty()) {
        return "an empty or broken serial number in the USB address";
      }
    }
    at = next;
  }
  return nullptr;
}

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

bool Matches(const Wanted& w, const DeviceId& id) {
  if (!w.serial.empty()) return id.serial == w.serial;
  if (!w.make.empty()) return SameText(id.make, w.make) && SameText(id.model, w.model);
  return true;
}

// The device path of the printer `target` names, or why there is none.
Err FindUsbPrinter(const std::string& target, std::string* path, std::string* why) {
  Wanted w;
  if (target.rfind("usblp:", 0) == 0) {
    w.serial = target.substr(6);
  } else if (const char* bad = ParseUsbAddress(target.substr(6), &w)) {
    *why = bad;
    return kErrFileNotFound;
  }
  const std::vector<UsbPrinter> printers = ListUsbPrinters();
  const auto found = std::find_if(printers.begin(), printers.end(), [&w](const UsbPrinter& p) {
    return Matches(w, ParseDeviceId(p.id));
  });
  if (found == printers.end()) {
    *why = printers.empty()   ? "no USB printer found"
           : w.serial.empty() ? "no USB printer of that make and model"
                              : "no USB printer with that serial number";
    return kErrFileNotFound;
  }
  *path = found->path;
  return kErrSuccess;
}

}  // namespace

Err OpenUsb(const Named& t, const Opening& how, const Driver& driver, Opened* out) {
  std::string path;
  if (Err err = FindUsbPrinter(t.target, &path, &out->why); err != kErrSuccess) return err;
  return OpenPath(path, how, driver, out);
}

Err ProbeUsb(const Named& t, std::string* where, std::string* why) {
  std::string path;
  if (Err err = FindUsbPrinter(t.target, &path, why); err != kErrSuccess) return err;
  if (path != *where) *where += " (" + path + ")";
  return ProbePath(path, why);
}

}  // namespace zvx::os::posix
