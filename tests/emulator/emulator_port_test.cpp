// A TCP printer whose thread cannot go on (memory ran out while it told a
// connection's start): it leaves no sender waiting on it, neither the one
// it was taking nor one behind it, and refuses connections from then on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <new>
#include <string>
#include <thread>

#include "emulator/port.h"
#include "support/capture.h"

namespace zvx::emulator {
namespace {

int Connect(int port) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the printer ended the connection (its end or a reset) within 10 s.
bool Ended(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 10000) != 1) return false;
  char c;
  return ::recv(fd, &c, 1, MSG_DONTWAIT) <= 0;
}

class EmulatorPortTest : public test::TempDirTest {};

TEST_F(EmulatorPortTest, APrinterThatStopsLeavesNoSenderWaiting) {
  std::string error;
  const auto port = MakeTcpPort({"127.0.0.1", 0}, Faults{}, &error);
  ASSERT_TRUE(port) << error;
  const std::string address = port->Status().address;
  const int number = std::stoi(address.substr(address.rfind(':') + 1));
  Emulator model(Dir().string());
  model.AddPrinter(port->Status(), [] {});
  model.Subscribe([](const Event& e) {
    if (e.kind == "connection") throw std::bad_alloc();
  });
  Printer printer(model, 1, Dir().string());

  const int first = Connect(number), second = Connect(number);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  ASSERT_EQ(::send(first, "N\r\n", 3, MSG_NOSIGNAL), 3);
  ASSERT_EQ(::send(second, "N\r\n", 3, MSG_NOSIGNAL), 3);
  bool stopped = false;
  std::thread serving([&] {
    try {
      port->Run(printer, model);
    } catch (const std::bad_alloc&) {
      stopped = true;
    }
  });
  EXPECT_TRUE(Ended(first));
  EXPECT_TRUE(Ended(second));
  serving.join();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(Connect(number), -1);
  ::close(first);
  ::close(second);
}

}  // namespace
}  // namespace zvx::emulator
