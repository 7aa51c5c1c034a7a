/*
 * Reads, applies and prints faults through one table that ties each name to the Faults member
 * holding its value. ParseFault checks a text against the table and fills a FaultSpec, Apply
 * writes that value through the row's member pointer, and Any and Describe walk the same rows for
 * members not below 0. The names in ParseFault's error text are a separate list, to be kept in
 * step with the table.
 */
#include "emulator/faults.h"

#include <cstdlib>

namespace zvx::emulator {

namespace {

struct Kind {
  const char* name;
  long long Faults::*member;
  bool takesValue;
  long long least;  // the smallest value it takes
  bool serial;      // played on a serial line too
};

// Row order is the order in which Describe prints the faults.
constexpr Kind kKinds[] = {
    {"stall-after", &Faults::stallAfter, true, 0, true},
    {"resume-after", &Faults::resumeAfter, true, 0, true},
    {"close-after", &Faults::closeAfter, true, 0, false},
    {"reset-after", &Faults::resetAfter, true, 0, false},
    {"slow", &Faults::slow, true, 1, true},
    {"refuse", &Faults::refuse, false, 1, false},
};

const Kind* Find(const std::string& name) {
  for (const Kind& k : kKinds)
    if (name == k.name) return &k;
  return nullptr;
}

// A whole number of digits alone, at most 2^53.
bool Number(const std::string& text, long long* value) {
  // Sixteen digits fit a long long, so strtoll cannot overflow before the 2^53 check. Up to that
  // bound a double, as TokenBucket uses for its rate, holds every whole number exactly.
  if (text.empty() || text.size() > 16 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  *value = std::strtoll(text.c_str(), nullptr, 10);
  return *value <= (1LL << 53);
}

}  // namespace

bool Faults::Any() const {
  for (const Kind& k : kKinds)
    if (this->*k.member >= 0) return true;
  return false;
}

// `spec` is filled as the parse goes, so after a false it may hold a printer or name already.
bool ParseFault(const std::string& text, FaultSpec* spec, std::string* error) {
  std::string rest = text;
  spec->printer = 0;
  // "2:slow=960" gives printer 2 and leaves "slow=960". "0:" is refused, since 0 stands for every
  // printer and is what a missing prefix gives.
  if (const auto colon = rest.find(':'); colon != std::string::npos) {
    long long n = 0;
    if (!Number(rest.substr(0, colon), &n) || n < 1 || n > 1000) {
      *error = text + ": the printer before ':' is a number from 1";
      return false;
    }
    spec->printer = static_cast<int>(n);
    rest = rest.substr(colon + 1);
  }
  const auto equals = rest.find('=');
  // Without '=', `equals` is npos and substr takes the whole rest as the name.
  spec->name = rest.substr(0, equals);
  const Kind* kind = Find(spec->name);
  if (!kind) {
    *error = text +
             ": no such fault (stall-after=BYTES, resume-after=SECONDS, close-after=BYTES, "
             "reset-after=BYTES, slow=BYTES_PER_SECOND, refuse)";
    return false;
  }
  if (!kind->takesValue) {
    if (equals != std::string::npos) {
      *error = text + ": " + spec->name + " takes no value";
      return false;
    }
    spec->value = 1;
    return true;
  }
  // `least` refuses "slow=0", which a TokenBucket would take as no limit, while "stall-after=0"
  // passes.
  if (equals == std::string::npos || !Number(rest.substr(equals + 1), &spec->value) ||
      spec->value < kind->least) {
    *error =
        text + ": " + spec->name + " takes a whole number" + (kind->least > 0 ? " from 1" : "");
    return false;
  }
  return true;
}

void Apply(const FaultSpec& spec, Faults* faults) {
  if (const Kind* kind = Find(spec.name)) faults->*kind->member = spec.value;
}

bool OnSerialLine(const std::string& name) {
  const Kind* kind = Find(name);
  return kind && kind->serial;
}

std::string Describe(const Faults& faults) {
  std::string out;
  for (const Kind& k : kKinds) {
    const long long v = faults.*k.member;
    // 0 is a value in force, so only negative members are left out.
    if (v < 0) continue;
    if (!out.empty()) out += ",";
    out += k.name;
    if (k.takesValue) out += "=" + std::to_string(v);
  }
  return out;
}

}  // namespace zvx::emulator
