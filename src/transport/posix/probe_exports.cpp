// The Linux library's exports for a look at the ports without a connection:
// where each points and whether it can be reached, and the USB printers.
// They touch no connection state and take no lock (a probe may wait seconds
// for a network printer).
#include <algorithm>
#include <cstring>
#include <string>

#include "os/posix/ports/probe.h"
#include "zvxlab.h"
#include "zvxlab_codes.h"

namespace {

// Copies `text` into buf, cut to `size` bytes with the NUL.
void CopyOut(const std::string& text, char* buf, int size) {
  if (!buf || size <= 0) return;
  const auto n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buf, text.data(), n);
  buf[n] = '\0';
}

}  // namespace

extern "C" ZVX_API int ZVX_CALL ProbePort(int port, char* where, int whereSize, char* why,
                                          int whySize) try {
  if (port < 1 || port > 6) return ZVX_E_BAD_PORT_NUMBER;
  const std::string name =
      (port <= 3 ? "LPT" : "COM") + std::to_string(port <= 3 ? port : port - 3);
  std::string target;
  std::string reason;
  const bool reachable =
      zvx::os::posix::ProbePortTarget(name.c_str(), &target, &reason) == zvx::os::kErrSuccess;
  CopyOut(target, where, whereSize);
  CopyOut(reachable ? "" : reason, why, whySize);
  return reachable ? ZVX_OK : ZVX_E_OPEN_GAVE_UP;
} catch (...) {
  return ZVX_E_OPEN_GAVE_UP;
}

extern "C" ZVX_API int ZVX_CALL ListUsbPrinters(char* list, int size) try {
  std::string text;
  for (const zvx::os::posix::UsbPrinter& p : zvx::os::posix::ListUsbPrinters()) {
    text += p.path + '\t' + p.id + '\n';
  }
  CopyOut(text, list, size);
  return static_cast<int>(text.size() + 1);
} catch (...) {
  CopyOut("", list, size);
  return 1;
}
