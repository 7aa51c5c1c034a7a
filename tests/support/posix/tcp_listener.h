// A printer on 127.0.0.1: a TCP listener on a port of its own that takes one
// connection after another and keeps what arrived.
#pragma once

#if !defined(_WIN32)

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zvx::test {

class TcpListener {
 public:
  enum class Mode {
    kRead,         // reads everything until the sender closes
    kReply,        // the same, after a status line of its own that nobody reads
    kSlow,         // reads everything, 16 KiB every 10 ms (about 1.6 MB/s)
    kStopReading,  // reads nothing: a printer that stopped taking data
    kReset,        // reads `endAfter` bytes, then resets the connection
    kClose,        // reads `endAfter` bytes, then closes the connection
  };
  explicit TcpListener(Mode mode = Mode::kRead, std::size_t endAfter = 0);
  ~TcpListener();
  TcpListener(const TcpListener&) = delete;
  TcpListener& operator=(const TcpListener&) = delete;

  int Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // Stops listening: later connections are refused.
  void Close();
  // The bytes of every connection, once at least `connections` were made
  // and each has ended (waits up to 20 s for that).
  std::string Received(int connections = 1);
  int Connections();

 private:
  void Run();
  void Serve(int fd);

  const Mode mode_;
  const std::size_t endAfter_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable cv_;
  std::string received_;
  int accepted_ = 0;
  int ended_ = 0;
  std::vector<int> held_;  // connections kept open without reading
  std::thread thread_;
};

}  // namespace zvx::test

#endif
