// IEEE 1284 device ids of USB printers ("MFG:Maker;MDL:Model;SN:123;"), and
// (from probe.h) the USB printer-class devices of this machine with their ids.
#pragma once

#include <string>
#include <string_view>

#include "os/posix/ports/probe.h"

namespace zvx::os::posix {

// The fields of a device id that a printer is picked by; empty when absent.
struct DeviceId {
  std::string make;
  std::string model;
  std::string serial;
  std::string commandSet;
};

// Reads "KEY:VALUE;" pairs; keys in any case, in their long or short form
// (MANUFACTURER or MFG, MODEL or MDL, SERIALNUMBER, SERN or SN, COMMAND SET
// or CMD), spaces around keys and values ignored, other keys skipped.
DeviceId ParseDeviceId(std::string_view text);

}  // namespace zvx::os::posix
