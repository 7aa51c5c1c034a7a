// The emulator as its observers see it (the console, a web page): the
// printers' status, the labels they printed, and events as they happen.
// Thread-safe: printers write it from their threads, observers read it from
// theirs.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace zvx::emulator {

struct PrinterStatus {
  int number = 0;          // 1-based, as on the command line
  std::string kind;        // "tcp" or "serial"
  std::string address;     // "127.0.0.1:9100", or the serial line's path
  std::string faults;      // as --fault gives them, "" for none
  std::string faultState;  // what a fault does now ("stalled after 100 bytes"), "" for nothing
  long long bytes = 0;     // received, every connection together
  long long connections = 0;
  long long labels = 0;
  bool connected = false;  // a connection is being served
  bool paused = false;
};

struct Label {
  long long id = 0;  // 1-based over the whole emulator, in arrival order
  int printer = 0;
  long long number = 0;  // 1-based within its printer (the file's name)
  long long connection = 0;
  int width = 0, height = 0, copies = 1;
  int warnings = 0;
  std::string png;       // "" when it could not be written
  std::string json;      // the report's file, "" when it could not be written
  std::string report;    // the report as JSON: the preview's, of this label
  std::string commands;  // the stream's lines that made it
};

// Something that happened, as a line of text and as a JSON object
// ({"event": KIND, "printer": N, ...}). Texts quoting the stream hold its
// bytes as they came, which need not be UTF-8: dump `data` with
// nlohmann::json::error_handler_t::replace.
struct Event {
  std::string kind;     // "label", "listening", "connection", "closed", "fault", "problem", ...
  int printer = 0;      // 0: the emulator as a whole
  long long label = 0;  // the label's id for "label"
  std::string text;
  nlohmann::json data;
};

class Emulator {
 public:
  using Listener = std::function<void(const Event&)>;

  explicit Emulator(std::string directory) : directory_(std::move(directory)) {}

  // What an observer reads.
  const std::string& Directory() const { return directory_; }
  std::vector<PrinterStatus> Printers() const;
  // The labels kept (the latest kKeptLabels) with an id above `after`, in order.
  std::vector<Label> Labels(long long after = 0) const;
  std::optional<Label> FindLabel(long long id) const;
  // Forgets the labels kept (their files stay).
  void Clear();
  // A paused printer reads nothing until resumed, as one whose cover is
  // open. False for a printer that does not exist.
  bool Pause(int printer);
  bool Resume(int printer);
  // Events from now on, in order, called on the thread that made them (a
  // printer's, which waits for it: a listener should hand them on and
  // return). Unsubscribe waits for a call in progress.
  long long Subscribe(Listener listener);
  void Unsubscribe(long long subscription);

  // What the printers write.
  // `wake` is called when the printer's pause changes.
  void AddPrinter(const PrinterStatus& status, std::function<void()> wake);
  void Update(int printer, const std::function<void(PrinterStatus&)>& change);
  bool Paused(int printer) const;
  // Keeps the label (its id assigned here) and publishes its event.
  void AddLabel(Label label, Event event);
  void Publish(const Event& event);

  static constexpr std::size_t kKeptLabels = 10000;

 private:
  bool SetPaused(int printer, bool paused);

  const std::string directory_;
  mutable std::mutex mutex_;  // the state below
  std::vector<PrinterStatus> printers_;
  std::vector<std::function<void()>> wakes_;
  std::deque<Label> labels_;
  long long lastId_ = 0;
  std::recursive_mutex publishing_;  // one event at a time, in order, to every listener
  std::map<long long, Listener> listeners_;
  long long lastSubscription_ = 0;
};

}  // namespace zvx::emulator
