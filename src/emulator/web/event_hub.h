// The page's server-sent events: a label as it arrives, the printers'
// status whenever it changed, "cleared" when the labels were forgotten, and
// a heartbeat while nothing happens. Every stream ends when the server
// stops, and a stream that fell too far behind ends at once (the page then
// reconnects and reads what it missed).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "emulator/model.h"

namespace httplib {
class DataSink;
}

namespace zvx::emulator::web {

class EventHub {
 public:
  explicit EventHub(Emulator& model);
  ~EventHub();
  EventHub(const EventHub&) = delete;
  EventHub& operator=(const EventHub&) = delete;

  // An event for every stream: `kind` with `data` (JSON text) and, when not
  // 0, `id`.
  void Post(const std::string& kind, const std::string& data, long long id = 0);
  // Every stream ends, now and from now on.
  void End();

  class Stream;
  // A new stream, or nullptr when kMostStreams are open (each holds one of
  // the server's threads).
  std::shared_ptr<Stream> Open();

  static constexpr int kMostStreams = 8;
  static constexpr std::size_t kKeptEvents = 256;
  static constexpr std::chrono::seconds kTick{1};        // how often bytes counts are looked at
  static constexpr std::chrono::seconds kHeartbeat{10};  // how long a stream stays silent

 private:
  friend class Stream;
  void Heard(const Event& event);

  Emulator& model_;
  long long subscription_ = 0;
  std::mutex mutex_;  // the state below
  std::condition_variable changed_;
  std::deque<std::string> events_;  // the latest kKeptEvents, as sent
  long long sequence_ = 0;          // events posted in all: events_.back() is number sequence_
  long long wakes_ = 0;             // bumped by every event of the model's
  bool ended_ = false;
  int streams_ = 0;
};

// One client's stream: Next is called for as long as it returns true.
class EventHub::Stream {
 public:
  Stream(EventHub& hub, long long from) : hub_(hub), next_(from) {}
  ~Stream();
  // Waits up to a tick for something to send and sends it; false when the
  // client is gone.
  bool Next(httplib::DataSink& sink);

 private:
  EventHub& hub_;
  long long next_;  // the number of the next posted event to send
  long long wakes_ = -1;
  std::string printers_;  // as last sent
  std::chrono::steady_clock::time_point sent_{};
  bool started_ = false;
};

}  // namespace zvx::emulator::web
