// IEEE 1284 device ids of USB printers ("MFG:Maker;MDL:Model;SN:123;") and
// the USB printer-class devices of this machine with their ids.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

struct UsbPrinter {
  std::string path;  // the device node, /dev/usb/lpN
  std::string id;    // its device id as the printer gives it ("" when unknown)
};

// The printer-class devices in the order of their numbers. Their nodes are
// under ZVXLAB_USB_ROOT when set (a directory laid out as /, for machines
// without the kernel's nodes), else /dev/usb. The id comes from the device
// (ioctl LPIOC_GET_DEVICE_ID) or, when it cannot be asked (busy, or not the
// kernel's device), from the usbmisc class directory of the same root.
std::vector<UsbPrinter> ListUsbPrinters();

}  // namespace zvx::os::posix
