/*
 * Holds what printer threads write and observers read, and hands events to listeners. One mutex
 * guards the printers, their wake functions and the kept labels; a second, recursive one guards
 * the listeners and stays held while they run. SetPaused and AddLabel release the first before
 * they publish, so a listener may query the model from inside its call. A printer's number is its
 * position in the vectors plus one.
 */
#include "emulator/model.h"

#include <algorithm>

namespace zvx::emulator {

std::vector<PrinterStatus> Emulator::Printers() const {
  const std::lock_guard lock(mutex_);
  return printers_;
}

std::vector<Label> Emulator::Labels(long long after) const {
  const std::lock_guard lock(mutex_);
  // Binary search works because ids only grow and labels leave from the front or all at once: with
  // 5 to 9 kept, `after` 7 gives 8 and 9.
  const auto from = std::upper_bound(labels_.begin(), labels_.end(), after,
                                     [](long long id, const Label& l) { return id < l.id; });
  return {from, labels_.end()};
}

std::optional<Label> Emulator::FindLabel(long long id) const {
  const std::lock_guard lock(mutex_);
  const auto at = std::lower_bound(labels_.begin(), labels_.end(), id,
                                   [](const Label& l, long long i) { return l.id < i; });
  if (at == labels_.end() || at->id != id) return std::nullopt;
  return *at;
}

void Emulator::Clear() {
  const std::lock_guard lock(mutex_);
  // lastId_ stays, so later labels still have ids above any `after` an observer remembers.
  labels_.clear();
}

bool Emulator::Pause(int printer) { return SetPaused(printer, true); }
bool Emulator::Resume(int printer) { return SetPaused(printer, false); }

bool Emulator::SetPaused(int printer, bool paused) {
  std::function<void()> wake;
  {
    const std::lock_guard lock(mutex_);
    if (printer < 1 || printer > static_cast<int>(printers_.size())) return false;
    printers_[printer - 1].paused = paused;
    // Copied out so that it runs without the mutex held.
    wake = wakes_[printer - 1];
  }
  if (wake) wake();
  Publish({paused ? "paused" : "resumed",
           printer,
           0,
           "printer " + std::to_string(printer) + (paused ? ": paused" : ": resumed"),
           {{"event", paused ? "paused" : "resumed"}, {"printer", printer}}});
  return true;
}

long long Emulator::Subscribe(Listener listener) {
  const std::lock_guard lock(publishing_);
  listeners_[++lastSubscription_] = std::move(listener);
  return lastSubscription_;
}

void Emulator::Unsubscribe(long long subscription) {
  const std::lock_guard lock(publishing_);
  listeners_.erase(subscription);
}

void Emulator::AddPrinter(const PrinterStatus& status, std::function<void()> wake) {
  const std::lock_guard lock(mutex_);
  printers_.push_back(status);
  printers_.back().number = static_cast<int>(printers_.size());
  wakes_.push_back(std::move(wake));
}

// `change` runs with the mutex held, so it must not call a method that locks it again. An unknown
// printer is ignored.
void Emulator::Update(int printer, const std::function<void(PrinterStatus&)>& change) {
  const std::lock_guard lock(mutex_);
  if (printer >= 1 && printer <= static_cast<int>(printers_.size())) change(printers_[printer - 1]);
}

bool Emulator::Paused(int printer) const {
  const std::lock_guard lock(mutex_);
  return printer >= 1 && printer <= static_cast<int>(printers_.size()) &&
         printers_[printer - 1].paused;
}

void Emulator::AddLabel(Label label, Event event) {
  {
    const std::lock_guard lock(mutex_);
    label.id = ++lastId_;
    event.label = label.id;
    event.data["id"] = label.id;
    if (label.printer >= 1 && label.printer <= static_cast<int>(printers_.size()))
      ++printers_[label.printer - 1].labels;
    // Kept before the event goes out, so that a listener can already look the id up.
    labels_.push_back(std::move(label));
    if (labels_.size() > kKeptLabels) labels_.pop_front();
  }
  Publish(event);
}

void Emulator::Publish(const Event& event) {
  const std::lock_guard lock(publishing_);
  // A copy: a listener may unsubscribe itself.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) listener(event);
}

}  // namespace zvx::emulator
