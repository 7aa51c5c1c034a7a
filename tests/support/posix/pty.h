// A pseudo-terminal as a printer's line: the library writes the slave side,
// the test reads what arrived on the master side.
#pragma once

#if !defined(_WIN32)

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace zvx::test {

class Pty {
 public:
  Pty() {
    char name[256];
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0) name_ = name;
  }
  ~Pty() {
    ::close(slave_);
    ::close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // The slave's path, and a descriptor of it that the test holds.
  const std::string& Name() const { return name_; }
  int Slave() const { return slave_; }

  // What the printer received so far.
  std::string Received() {
    std::string got;
    ::fcntl(master_, F_SETFL, O_NONBLOCK);
    char buf[4096];
    for (ssize_t n; (n = ::read(master_, buf, sizeof buf)) > 0;) got.append(buf, n);
    return got;
  }

  // Fills the line until it takes nothing more: a printer that stopped reading.
  void Fill() {
    int fd = ::open(name_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    const std::string chunk(4096, 'f');
    for (int idle = 0; idle < 5;) {
      if (::write(fd, chunk.data(), chunk.size()) > 0) {
        idle = 0;
      } else {
        ++idle;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    ::close(fd);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string name_;
};

}  // namespace zvx::test

#endif
