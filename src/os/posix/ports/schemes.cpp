// The scheme table: which kind of target a port name's value names, by the
// scheme it starts with; anything else is a path.
#include <cstring>
#include <iterator>
#include <string>

#include "os/posix/ports/kinds.h"
#include "os/posix/ports/target.h"

namespace zvx::os::posix {

namespace {

struct Scheme {
  const char* prefix;
  OpenFn open;
  ProbeFn probe;
};

// To add one: a file ports/KIND.cpp with the target's class (a StreamTarget
// when it writes through a descriptor, else a WatchedTarget; stream.h) and
// its opener and prober, those two declared in kinds.h, and a row here for
// each prefix that names it. The first row whose prefix starts the value is
// taken; the last one, with no prefix, takes every other value as a path.
constexpr Scheme kSchemes[] = {
    {"tcp://", OpenTcp, ProbeTcp},    {"socket://", OpenTcp, ProbeTcp},
    {"cups://", OpenCups, ProbeCups}, {"cups:", OpenCups, ProbeCups},
    {"usblp:", OpenUsb, ProbeUsb},    {"usb://", OpenUsb, ProbeUsb},
    {"", OpenOther, ProbeOther},
};

const Scheme& SchemeOf(const std::string& target) {
  for (const Scheme& row : kSchemes) {
    if (target.rfind(row.prefix, 0) == 0) return row;
  }
  return kSchemes[std::size(kSchemes) - 1];
}

}  // namespace

Err OpenTarget(const std::string& target, const Opening& how, const Driver& driver, Opened* out) {
  out->where = target;
  // The capture file is the file of that name, whatever its name looks like.
  Err err;
  if (how.capture) {
    err = OpenPath(target, how, driver, out);
  } else {
    const Scheme& row = SchemeOf(target);
    err = row.open({target, target.substr(std::strlen(row.prefix))}, how, driver, out);
  }
  if (err == kErrSuccess) driver.sink->Ends();
  return err;
}

Err ProbeTarget(const std::string& target, std::string* where, std::string* why) {
  *where = target;
  const Scheme& row = SchemeOf(target);
  return row.probe({target, target.substr(std::strlen(row.prefix))}, where, why);
}

}  // namespace zvx::os::posix
