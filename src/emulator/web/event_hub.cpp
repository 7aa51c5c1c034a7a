/*
 * Turns the model's events into server-sent event text for a limited number of clients. Heard and
 * Post change the shared state under mutex_ and wake the streams; each stream keeps its own place
 * in the numbered queue, and its Next copies out what is due under the lock, then writes without
 * it. Streams refer to the hub, so it must outlive them.
 */
#include "emulator/web/event_hub.h"

#include <httplib.h>

#include "emulator/web/page_json.h"

namespace zvx::emulator::web {

namespace {

// `data` must be a single line, as Text makes it: a line break would end the field early, and the
// blank line closes the event.
std::string Message(const std::string& kind, const std::string& data, long long id = 0) {
  std::string out = "event: " + kind + "\n";
  if (id != 0) out += "id: " + std::to_string(id) + "\n";
  return out + "data: " + data + "\n\n";
}

}  // namespace

EventHub::EventHub(Emulator& model) : model_(model) {
  subscription_ = model_.Subscribe([this](const Event& e) { Heard(e); });
}

EventHub::~EventHub() { model_.Unsubscribe(subscription_); }

void EventHub::Heard(const Event& event) {
  if (event.kind == "label") {
    if (const auto label = model_.FindLabel(event.label))
      Post("label", Text(LabelJson(*label)), label->id);
  }
  // Anything else may have changed a printer's status.
  {
    const std::lock_guard lock(mutex_);
    ++wakes_;
  }
  changed_.notify_all();
}

void EventHub::Post(const std::string& kind, const std::string& data, long long id) {
  {
    const std::lock_guard lock(mutex_);
    events_.push_back(Message(kind, data, id));
    ++sequence_;
    if (events_.size() > kKeptEvents) events_.pop_front();
  }
  changed_.notify_all();
}

void EventHub::End() {
  {
    const std::lock_guard lock(mutex_);
    ended_ = true;
  }
  changed_.notify_all();
}

std::shared_ptr<EventHub::Stream> EventHub::Open() {
  const std::lock_guard lock(mutex_);
  if (streams_ >= kMostStreams) return nullptr;
  ++streams_;
  // Starts past the last posted event, so a new stream gets none of the older ones.
  return std::make_shared<Stream>(*this, sequence_ + 1);
}

EventHub::Stream::~Stream() {
  const std::lock_guard lock(hub_.mutex_);
  --hub_.streams_;
}

bool EventHub::Stream::Next(httplib::DataSink& sink) {
  std::string out;
  bool end = false;
  {
    std::unique_lock lock(hub_.mutex_);
    const auto fresh = [&] {
      return hub_.ended_ || hub_.sequence_ >= next_ || hub_.wakes_ != wakes_;
    };
    // The first call does not wait: a new client gets the printers' status at once.
    if (started_) hub_.changed_.wait_for(lock, kTick, fresh);
    // The number of events_.front(): with 300 posted and 256 kept it is 45, so a stream due 45
    // reads index 0 and one due 44 has missed an event.
    const long long first = hub_.sequence_ - static_cast<long long>(hub_.events_.size()) + 1;
    // Fallen behind what is kept: ended, for the page to read afresh.
    end = hub_.ended_ || next_ < first;
    for (; !end && next_ <= hub_.sequence_; ++next_)
      out += hub_.events_[static_cast<std::size_t>(next_ - first)];
    wakes_ = hub_.wakes_;
  }
  if (end) {
    sink.done();
    return true;
  }
  if (!started_) out = "retry: 2000\n\n" + out;
  started_ = true;
  // The printers' status when it changed: on an event, or bytes received.
  if (std::string printers = PrintersJson(hub_.model_.Printers()); printers != printers_) {
    out += Message("printers", printers);
    printers_ = std::move(printers);
  }
  const auto now = std::chrono::steady_clock::now();
  if (out.empty() && now - sent_ >= kHeartbeat) out = ": heartbeat\n\n";
  if (out.empty()) return true;
  sent_ = now;
  return sink.write(out.data(), out.size());
}

}  // namespace zvx::emulator::web
