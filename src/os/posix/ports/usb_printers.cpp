// The USB printer-class devices of this machine, with their device ids.
#include "os/posix/ports/usb_printers.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zvx::os::posix {

namespace {

namespace fs = std::filesystem;

// The printer-class driver's request for the device id: a read of up to
// `len` bytes, the id after a two-byte big-endian length that counts itself.
constexpr unsigned kDeviceIdSize = 1024;
constexpr unsigned long kGetDeviceId = _IOC(_IOC_READ, 'P', 1, kDeviceIdSize);

std::string Root() {
  const char* root = std::getenv("ZVXLAB_USB_ROOT");
  return root && *root ? root : "";
}

// N of "lpN", or -1.
long NodeNumber(const std::string& name) {
  if (name.size() < 3 || name.compare(0, 2, "lp") != 0 ||
      name.find_first_not_of("0123456789", 2) != std::string::npos || name.size() > 8) {
    return -1;
  }
  return std::strtol(name.c_str() + 2, nullptr, 10);
}

bool AskDevice(const std::string& path, std::string* id) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char buf[kDeviceIdSize] = {};
  const bool ok = ::ioctl(fd, kGetDeviceId, buf) >= 0;
  ::close(fd);
  if (!ok) return false;
  const unsigned size = std::min(kDeviceIdSize, (unsigned{buf[0]} << 8) | buf[1]);
  id->assign(reinterpret_cast<const char*>(buf) + 2, size > 2 ? size - 2 : 0);
  id->resize(std::min(id->size(), id->find('\0')));
  return true;
}

// The first line of the class directory's id file, at most as long as an id
// the device gives. Only a regular file is read: a pipe or a device standing
// there (or linked to) is neither waited for nor read without end.
std::string ClassDirectoryId(const std::string& root, const std::string& name) {
  const std::string path = root + "/sys/class/usbmisc/" + name + "/device/ieee1284_id";
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "";
  char buf[kDeviceIdSize - 2];
  std::size_t got = 0;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    while (got < sizeof buf) {
      const ssize_t n = ::read(fd, buf + got, sizeof buf - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  const std::string_view text(buf, got);
  return std::string(text.substr(0, text.find_first_of(std::string_view("\n\0", 2))));
}

}  // namespace

std::vector<UsbPrinter> ListUsbPrinters() {
  const std::string root = Root();
  std::vector<std::pair<long, std::string>> nodes;
  std::error_code ec;
  for (fs::directory_iterator it(root + "/dev/usb", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (const long n = NodeNumber(name); n >= 0) nodes.emplace_back(n, name);
  }
  std::sort(nodes.begin(), nodes.end());
  std::vector<UsbPrinter> printers;
  for (const auto& [number, name] : nodes) {
    UsbPrinter p{(fs::path(root + "/dev/usb") / name).string(), ""};
    if (!AskDevice(p.path, &p.id)) p.id = ClassDirectoryId(root, name);
    printers.push_back(std::move(p));
  }
  return printers;
}

}  // namespace zvx::os::posix
