#include "preview/printer_state.h"

#include <algorithm>

namespace zvx::preview {

namespace {

// Fits `value` to `length` characters by its justification (L, R, C pad
// with spaces; N leaves it as long as it is, up to the length).
std::string Justify(std::string value, int length, char justification) {
  const auto n = static_cast<std::size_t>(std::max(length, 0));
  if (value.size() > n) value.resize(n);
  const std::size_t pad = n - value.size();
  switch (justification) {
    case 'L':
      return value + std::string(pad, ' ');
    case 'R':
      return std::string(pad, ' ') + value;
    case 'C':
      return std::string(pad / 2, ' ') + value + std::string(pad - pad / 2, ' ');
    default:
      return value;
  }
}

// `digits` + `step`, digit by digit so that a counter of any length steps
// exactly; a carry widens it and below 0 gives 0.
std::string AddDecimal(std::string digits, long long step) {
  if (step >= 0) {
    long long carry = step;
    for (auto it = digits.rbegin(); it != digits.rend() && carry; ++it) {
      const long long d = (*it - '0') + carry;
      *it = static_cast<char>('0' + d % 10);
      carry = d / 10;
    }
    if (carry) digits.insert(0, std::to_string(carry));
    return digits;
  }
  long long borrow = -step;
  for (auto it = digits.rbegin(); it != digits.rend() && borrow; ++it) {
    long long d = (*it - '0') - borrow % 10;
    borrow /= 10;
    if (d < 0) {
      d += 10;
      ++borrow;
    }
    *it = static_cast<char>('0' + d);
  }
  return borrow ? std::string(digits.size(), '0') : digits;
}

// Steps the number the value ends in; what comes before it stays. A carry
// widens the number only while the value fits the counter's `length`;
// beyond it the number keeps its width (99 steps to 00).
std::string Advance(const std::string& value, long long step, int length) {
  std::size_t start = value.size();
  while (start > 0 && value[start - 1] >= '0' && value[start - 1] <= '9') --start;
  if (start == value.size()) return value;
  const std::size_t width = value.size() - start;
  std::string number = AddDecimal(value.substr(start), step);
  if (number.size() > width && start + number.size() > static_cast<std::size_t>(length))
    number.erase(0, number.size() - width);
  return value.substr(0, start) + number;
}

}  // namespace

std::string PrinterState::Resolve(int line, const std::vector<DataPart>& parts,
                                  Notes& notes) const {
  std::string out;
  for (const DataPart& p : parts) {
    if (!p.ref) {
      out += p.text;
      continue;
    }
    const std::string ref = p.ref + std::to_string(p.number);
    if (p.ref == 'V') {
      const auto v = variables.find(p.number);
      if (v == variables.end())
        notes.Warn(line, "variable " + ref + " is not defined");
      else
        out += Justify(v->second.value, v->second.length, v->second.justification);
    } else {
      const auto c = counters.find(p.number);
      if (c == counters.end())
        notes.Warn(line, "counter " + ref + " is not defined");
      else
        out += Justify(c->second.value, c->second.length, c->second.justification);
    }
  }
  return out;
}

void PrinterState::StepCounters() {
  for (auto& [n, c] : counters) c.value = Advance(c.value, c.step, c.length);
}

}  // namespace zvx::preview
