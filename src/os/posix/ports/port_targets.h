// Port targets that are not a path: a raw TCP connection, a job on a CUPS
// queue, a USB printer found by its IEEE 1284 device id. OpenPort logs one
// line under ZVXLAB_LOG saying why one failed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "os/posix/kernel/objects.h"

namespace zvx::os::posix {

// How long a write of `size` bytes may take on this port, in milliseconds
// (0: no limit), from the time-outs set on it or else those of a device.
std::uint64_t WriteBudgetMs(const FileObject* f, std::uint32_t size);

// The connection's abort flag, set by Cancel.
inline bool Aborted(const Overlapped* ov) { return ov->abort && ov->abort->load(); }

// Where port `name` ("LPT1".."COM3") points, and whether it can be reached
// now: a device or file that opens, a TCP port that accepts, a CUPS queue that
// exists and accepts jobs, a USB printer that is there and opens. Sends
// nothing and creates no job; an error with why when it cannot be reached.
Err ProbeTarget(const char* name, std::string* where, std::string* why);

// The openers of the targets named by a scheme. Each fails with an error and
// why (for the log); `address`, `queue` are what follows the scheme.

// port_tcp.cpp: "tcp://HOST[:PORT]" or "socket://HOST[:PORT]", port 9100 when
// left out. Connects within a few seconds and makes `f` the connection's
// stream; ProbeTcp connects and closes again.
Err OpenTcp(const std::string& address, FileObject* f, std::string* why);
Err ProbeTcp(const std::string& address, std::string* why);
// One send of a stream write's remaining `size` bytes, without SIGPIPE.
ssize_t SendTcp(const FileObject* f, const unsigned char* data, std::size_t size);
// Lets the bytes still queued for the peer go out (a while at most) before
// the connection is closed, so that a reply the printer sent never turns the
// close into a reset that drops them.
void DrainTcp(const FileObject* f);

// port_cups.cpp: "cups://QUEUE" or "cups:QUEUE". Creates a raw job on the
// queue of the CUPS server that libcups is configured for (CUPS_SERVER) and
// makes `f` (whose path names the target) that job's stream. ProbeCups asks
// whether the queue exists and accepts jobs, creating none.
Err OpenCups(const std::string& queue, FileObject* f, std::string* why);
Err ProbeCups(const std::string& queue, std::string* why);

// port_usblp.cpp: "usblp:", "usblp:SERIAL" or "usb://MAKE/MODEL[?serial=S]":
// the device path of that USB printer-class device.
Err FindUsbPrinter(const std::string& target, std::string* path, std::string* why);

}  // namespace zvx::os::posix
