// The emulator's web page on cpp-httplib: the page itself, the printers and
// labels as JSON, each label's picture by its id, the events as they come,
// and POSTs that clear the labels or pause and resume a printer.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "emulator/address.h"
#include "emulator/model.h"

namespace httplib {
class Server;
}

namespace zvx::emulator::web {

class EventHub;

class Server {
 public:
  explicit Server(Emulator& model);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Listens at `address` (port 0: a free one) and serves from a thread of
  // its own; false, with `error`, when it cannot listen.
  bool Start(const Address& address, std::string* error);
  // The port it listens on, once started.
  int Port() const { return port_; }
  // Ends every event stream, stops listening and waits for the requests in
  // progress. Also done when destroyed.
  void Stop();

 private:
  void Route();

  Emulator& model_;
  std::unique_ptr<EventHub> hub_;
  std::unique_ptr<httplib::Server> http_;
  std::string host_;  // as named to Start
  int port_ = 0;
  std::thread thread_;
};

// The address's page is for this machine alone: a loopback address or
// "localhost".
bool Loopback(const std::string& host);

}  // namespace zvx::emulator::web
