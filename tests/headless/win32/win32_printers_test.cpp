// Printer objects on Windows: COM1 (in the test prefix a pseudo-terminal whose
// other end logs what arrives and reads nothing while held), a file, and
// tcp:// through Winsock to a listener of the test's own on 127.0.0.1.

#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>
//
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "headless/printer_handle.h"
#include "support/build_dir.h"
#include "support/capture.h"
#include "support/wait.h"
#include "zvx.h"
#include "zvxlab_codes.h"

namespace zvx {
namespace {

namespace fs = std::filesystem;
using test::InBuildDir;
using test::WaitFor;

const std::string kLabel = "N\nA10,10,0,3,1,1,N,\"COM1\"\nP1\n";

TEST(Win32Printers, COM1TakesTheLabelAndACancelEndsASendItHolds) {
  const fs::path received = InBuildDir("com1-rx.bin");
  // Without the pseudo-terminal's log there is nothing to compare with, so the test is skipped,
  // not failed.
  if (received.empty() || !fs::exists(received)) GTEST_SKIP() << "COM1 is not the test's pty";
  // The log may already hold earlier bytes, so only what comes after this offset is compared.
  const std::size_t start = test::ReadFileBytes(received).size();
  Printer p = Open("COM1");
  ASSERT_EQ(zvx_printer_send_data(p.get(), kLabel.data(), kLabel.size(), nullptr), 0);
  std::string all;
  // The send can return before the other end has logged the bytes, so the log is read again until
  // it has grown by the label's length.
  EXPECT_TRUE(WaitFor([&] {
    all = test::ReadFileBytes(received);
    return all.size() >= start + kLabel.size();
  }));
  EXPECT_EQ(all.substr(start), kLabel);

  // Held, the other end reads nothing; the send waits until the Cancel.
  fs::path hold = received;
  // `+=` appends to the file name without a separator, giving "com1-rx.bin.hold" beside the log.
  hold += ".hold";
  test::WriteFileBytes(hold, "");
  ::Sleep(200);  // the other end looks every 50 ms
  // 1 << 20 is 1048576, the total that the detail must name below.
  const std::string big(1 << 20, 'c');
  zvx_error error{};
  int result = 0;
  std::thread sender(
      [&] { result = zvx_printer_send_data(p.get(), big.data(), big.size(), &error); });
  ::Sleep(300);
  zvx_printer_cancel(p.get());
  sender.join();
  // Removed only after the send has ended; any earlier, the other end would read again and the
  // send might finish. The checks come afterwards, so a failing one leaves no hold behind.
  fs::remove(hold);
  EXPECT_EQ(result, ZVX_E_CANCELLED);
  EXPECT_NE(std::string(error.detail).find("COM1: cancelled; "), std::string::npos) << error.detail;
  EXPECT_NE(std::string(error.detail).find(" of 1048576 bytes sent"), std::string::npos)
      << error.detail;
}

TEST(Win32Printers, AFileTargetTakesEachSendAtItsEnd) {
  const fs::path path = fs::temp_directory_path() / "win32_printers_test.prn";
  test::WriteFileBytes(path, "kept\n");
  {
    // The scope closes the printer before the file is read back.
    Printer p = Open(path.string());
    EXPECT_EQ(zvx_printer_send_data(p.get(), "N\n", 2, nullptr), 0);
    EXPECT_EQ(zvx_printer_send_data(p.get(), "P1\n", 3, nullptr), 0);
  }
  EXPECT_EQ(test::ReadFileBytes(path), "kept\nN\nP1\n");
  fs::remove(path);
}

// A Winsock listener on 127.0.0.1 that keeps what its one connection sends.
class Listener {
 public:
  // The port is left at 0, so the system picks a free one and `getsockname` reads it back for
  // `Target`. As the socket already listens, a client can connect before `Serve` reaches `accept`.
  Listener() {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    listen_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof a;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 1);
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
  }
  // Joins first, because the thread still uses the socket and destroying a joinable `std::thread`
  // ends the process. After `Serve`, a client must have connected and closed, or the join waits
  // on.
  ~Listener() {
    if (thread_.joinable()) thread_.join();
    ::closesocket(listen_);
    ::WSACleanup();
  }
  std::string Target() const { return "tcp://127.0.0.1:" + std::to_string(port_); }
  // Accepts the connection and reads it to its end.
  void Serve() {
    thread_ = std::thread([this] {
      SOCKET s = ::accept(listen_, nullptr, nullptr);
      char buf[4096];
      // `recv` gives 0 when the peer closes and a negative value on an error; either one ends the
      // loop.
      for (int n; (n = ::recv(s, buf, sizeof buf, 0)) > 0;) got_.append(buf, n);
      ::closesocket(s);
    });
  }
  // The join guarantees that `got_` is complete and no longer written. Call it once, after `Serve`
  // and after the client has closed: a second join would throw.
  std::string Received() {
    thread_.join();
    return got_;
  }

 private:
  SOCKET listen_;
  int port_ = 0;
  std::thread thread_;
  std::string got_;
};

TEST(Win32Printers, TcpTakesEveryLabelAndOpenFailuresSayWhy) {
  Listener listener;
  listener.Serve();
  std::string expected;
  {
    // Leaving this scope closes the printer and so the connection, which lets the listener's
    // thread finish before `Received` joins it.
    Printer p = Open(listener.Target());
    for (int n = 0; n < 100; ++n) {
      // Each label carries its number, so a lost, doubled or reordered one shows in the
      // comparison.
      const std::string label = "N\nA10,10,0,3,1,1,N,\"" + std::to_string(n) + "\"\nP1\n";
      ASSERT_EQ(zvx_printer_send_data(p.get(), label.data(), label.size(), nullptr), 0);
      expected += label;
    }
  }
  EXPECT_EQ(listener.Received(), expected);

  const std::string missing = (fs::temp_directory_path() / "no-such-folder" / "lpt").string();
  const struct {
    std::string target;
    std::string detail;
  } cases[] = {
      {"lpd://printer", "lpd://printer: unknown kind of port target"},
      {"tcp://:9100", "tcp://:9100: no host"},
      {missing, missing + ": "},
      {"tcp://127.0.0.1:1", "tcp://127.0.0.1:1: "},  // refused
  };
  for (const auto& c : cases) {
    zvx_error error{};
    EXPECT_EQ(zvx_printer_open(c.target.c_str(), nullptr, &error), nullptr) << c.target;
    EXPECT_EQ(error.code, ZVX_E_OPEN_GAVE_UP) << c.target;
    // Only the start of the detail is compared, so for the missing folder and the refused port the
    // reason after the colon is left open.
    EXPECT_EQ(std::string(error.detail).rfind(c.detail, 0), 0u) << error.detail;
  }
}

}  // namespace
}  // namespace zvx
