// The kinds of port target, one file each, as the scheme table of
// schemes.cpp names them. An opener fills `out` with its target, or fails
// with an error, out->why and out->where (the whole value on entry). A
// prober sends nothing and creates no job; it fails with an error and why,
// and may add the device it led to, in parentheses, to *where.
#pragma once

#include <memory>
#include <string>

#include "os/posix/ports/target.h"

namespace zvx::os::posix {

// A value as its scheme's row is given it.
struct Named {
  const std::string& target;  // the whole value, as the log names it
  std::string rest;           // what follows the scheme
};

using OpenFn = Err (*)(const Named& t, const Opening& how, const Driver& driver, Opened* out);
using ProbeFn = Err (*)(const Named& t, std::string* where, std::string* why);

// device.cpp: a path (a device, a terminal, a pipe, a regular file), unless
// it looks like a scheme that no row has. OpenPath and ProbePath take the
// path as it is (the capture file; a USB printer's device).
Err OpenOther(const Named& t, const Opening& how, const Driver& driver, Opened* out);
Err ProbeOther(const Named& t, std::string* where, std::string* why);
Err OpenPath(const std::string& path, const Opening& how, const Driver& driver, Opened* out);
Err ProbePath(const std::string& path, std::string* why);

// pipe.cpp: a pipe or socket, for OpenPath; null when there is no memory.
std::unique_ptr<Target> MakePipe(const Driver& driver, int fd, const std::string& name);

// tcp.cpp: "tcp://HOST[:PORT]" or "socket://HOST[:PORT]", port 9100 when left
// out; connects within a few seconds. The probe connects and closes again.
Err OpenTcp(const Named& t, const Opening& how, const Driver& driver, Opened* out);
Err ProbeTcp(const Named& t, std::string* where, std::string* why);

// cups.cpp: "cups://QUEUE" or "cups:QUEUE": a raw job on the queue of the
// CUPS server that libcups is configured for (CUPS_SERVER). The probe asks
// whether the queue exists and accepts jobs.
Err OpenCups(const Named& t, const Opening& how, const Driver& driver, Opened* out);
Err ProbeCups(const Named& t, std::string* where, std::string* why);

// usb.cpp: "usblp:", "usblp:SERIAL" or "usb://MAKE/MODEL[?serial=S]": the
// device of that USB printer-class device, opened as a path.
Err OpenUsb(const Named& t, const Opening& how, const Driver& driver, Opened* out);
Err ProbeUsb(const Named& t, std::string* where, std::string* why);

}  // namespace zvx::os::posix
