// One printer of the emulator as it interprets what arrives: a preview
// session that keeps its state across connections, each printed label set
// stored as a PNG with its report, each connection's raw bytes kept beside
// them, and all of it told to the model.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "emulator/line_window.h"
#include "emulator/model.h"
#include "preview/session.h"

namespace zvx::emulator {

class Printer {
 public:
  // Files go to `directory` (made by the caller, empty).
  Printer(Emulator& model, int number, std::string directory);
  ~Printer();
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  int Number() const { return number_; }
  // A connection begins (`peer`: where from); its bytes go to
  // connection-NNNNNN.raw.
  void Open(const std::string& peer);
  // Interprets the bytes as they arrive: every label they complete is
  // stored before Feed returns.
  void Feed(std::span<const std::uint8_t> bytes);
  // The connection ends; `how` says why ("closed by the peer").
  void Close(const std::string& how);
  long long Connection() const { return connection_; }

  // A line of the printer's own: "printer N connection C: TEXT" while a
  // connection is open, else "printer N: TEXT".
  void Tell(const std::string& kind, const std::string& text, nlohmann::json data = {});

 private:
  void Stored(const preview::Image& image, const preview::PrintedLabel& printed);
  void Unread();

  Emulator& model_;
  const int number_;
  const std::string directory_;
  std::unique_ptr<preview::Session> session_;
  LineWindow lines_;
  int toldLine_ = 0;  // warnings not tied to a label told up to this line
  long long labels_ = 0;
  long long connection_ = 0;
  bool open_ = false;
  long long connectionBytes_ = 0;
  int raw_ = -1;
  std::string rawPath_;
};

}  // namespace zvx::emulator
