// The module-state guard every export installs for the duration of its call.
// On these builds there is no class-library state to switch, so the guard only
// marks the scope; it exists so that every export keeps one shape.
#pragma once

namespace zvx::module {

class StateGuard {
 public:
  StateGuard() {}
  ~StateGuard() {}
  StateGuard(const StateGuard&) = delete;
  StateGuard& operator=(const StateGuard&) = delete;
};

}  // namespace zvx::module
