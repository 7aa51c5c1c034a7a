// What the Linux library's own exports ask of the ports without a
// connection: where a port points and whether it can be reached, and the
// USB printers of this machine.
#pragma once

#include <string>
#include <vector>

#include "os/os.h"

namespace zvx::os::posix {

// Where port `name` ("LPT1".."COM3") points, and whether it can be reached
// now: a device or file that opens, a TCP port that accepts, a CUPS queue that
// exists and accepts jobs, a USB printer that is there and opens. Sends
// nothing and creates no job; an error with why when it cannot be reached.
Err ProbePortTarget(const char* name, std::string* where, std::string* why);

struct UsbPrinter {
  std::string path;  // the device node, /dev/usb/lpN
  std::string id;    // its device id as the printer gives it ("" when unknown)
};

// The printer-class devices in the order of their numbers. Their nodes are
// under ZVXLAB_USB_ROOT when set (a directory laid out as /, for machines
// without the kernel's nodes), else /dev/usb. The id comes from the device
// (ioctl LPIOC_GET_DEVICE_ID) or, when it cannot be asked (busy, or not the
// kernel's device), from the usbmisc class directory of the same root: the
// first line of a regular file there, up to an id's longest (1022 bytes).
// Waits for nothing.
std::vector<UsbPrinter> ListUsbPrinters();

}  // namespace zvx::os::posix
