// What the interpreter tells the report as it goes: each warning,
// approximation, command without effect and listing, once per line and text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "preview/report.h"

namespace zvx::preview {

class Notes {
 public:
  explicit Notes(Report& report) : report_(report) {}

  void Warn(int line, std::string text) { Add(report_.warnings, line, std::move(text)); }
  void Skip(int line, const std::string& why) { Warn(line, why + "; line skipped"); }
  void Approximate(int line, std::string text) {
    Add(report_.approximations, line, std::move(text));
  }
  void NoEffect(int line, std::string text) { Add(report_.noEffect, line, std::move(text)); }
  void Listing(int line, std::string text) { Add(report_.listings, line, std::move(text)); }

  // Each list takes at most `perList` notes; those past it are counted.
  void Limit(std::size_t perList) { limit_ = perList; }
  long long Dropped() const { return dropped_; }
  // The notes so far are taken out of the report: the next are told anew.
  void Forget() {
    seen_.clear();
    dropped_ = 0;
  }

 private:
  void Add(std::vector<Note>& list, int line, std::string text) {
    if (list.size() >= limit_) {
      ++dropped_;
      return;
    }
    if (seen_.insert({line, text}).second) list.push_back({line, std::move(text)});
  }

  Report& report_;
  std::set<std::pair<int, std::string>> seen_;
  std::size_t limit_ = SIZE_MAX;
  long long dropped_ = 0;
};

}  // namespace zvx::preview
