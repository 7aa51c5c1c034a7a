// The emulator under a fixed limit of its address space, fed what no
// printer should get: 64 connections at once, a client that connects and
// never sends, a line of a megabyte, 100 MB of random bytes. It keeps
// serving the others, says what it could not read, and ends cleanly.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "support/capture.h"
#include "support/emulator_process.h"

namespace zvx::test {
namespace {

using namespace std::chrono_literals;

// A connection to `address` ("127.0.0.1:PORT"); -1 when it failed. A send
// that makes no progress for a minute fails: an emulator that stopped
// reading fails the test with its output rather than holding it up.
int Connect(const std::string& address) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port =
      htons(static_cast<std::uint16_t>(std::stoi(address.substr(address.rfind(':') + 1))));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const timeval minute{60, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &minute, sizeof minute);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

// The number the emulator gave connection `fd` in a line at or after line
// `from` ("connection N: from 127.0.0.1:PORT"), "" when none came: taken
// from its lines, not counted, as another process may connect to the port
// too.
std::string ConnectionOf(EmulatorProcess& emulator, int fd, std::size_t from) {
  sockaddr_in local{};
  socklen_t size = sizeof local;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) != 0) return "";
  std::smatch m;
  const std::string pattern =
      "connection (\\d+): from 127\\.0\\.0\\.1:" + std::to_string(ntohs(local.sin_port)) + ",";
  if (!emulator.WaitLine(pattern, &m, std::chrono::seconds(30), from)) return "";
  return m[1];
}

std::string Label(const std::string& text) {
  return "N\r\nq200\r\nQ60,24\r\nT10,10,0,2,1,1,N,\"" + text + "\"\r\nW1\r\n";
}

class EmulateBadInputTest : public TempDirTest {};

TEST_F(EmulateBadInputTest, UnderAFixedAddressSpaceItKeepsServingAndSaysWhatItCouldNotRead) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const long long addressSpace = 0;  // the sanitizers' shadow memory needs it unlimited
#else
  const long long addressSpace = 1LL << 30;
#endif
  EmulatorProcess emulator({"--tcp", "0", "--out", (Dir() / "o").string()}, addressSpace);
  const std::string address = emulator.Address(1);
  ASSERT_FALSE(address.empty()) << emulator.Output();
  ASSERT_TRUE(emulator.WaitLine("^ready")) << emulator.Output();
  // Connects and never sends, for the whole test: it never holds the printer.
  const int idle = Connect(address);
  ASSERT_GE(idle, 0);

  // 64 at once, each a label of its own.
  std::vector<int> many(64);
  for (int& fd : many) fd = Connect(address);
  for (int i = 0; i < 64; ++i) {
    ASSERT_GE(many[i], 0);
    EXPECT_TRUE(SendAll(many[i], Label("C" + std::to_string(i))));
    ::close(many[i]);
  }
  EXPECT_TRUE(emulator.WaitLine("^printer 1 label 64: 200x60 dots")) << emulator.Output();

  // A line of a megabyte (read whole: a command may hold 64 MiB), then a
  // label in the same connection.
  int fd = Connect(address);
  EXPECT_TRUE(SendAll(fd, "T10,10,0,2,1,1,N,\"" + std::string(1 << 20, 'A') + "\"\r\n" +
                              Label("after the long line")));
  ::close(fd);
  EXPECT_TRUE(emulator.WaitLine("^printer 1 label 65: 200x60 dots, 1 copy")) << emulator.Output();

  // 100 MB of random bytes (the same every run), then a connection after it
  // that is still served.
  std::size_t from = emulator.LineCount();
  fd = Connect(address);
  std::mt19937 random(7);
  std::string part(1 << 20, '\0');
  bool sent = true;
  for (int i = 0; i < 100 && sent; ++i) {
    for (char& c : part) c = static_cast<char>(random());
    sent = SendAll(fd, part);
  }
  EXPECT_TRUE(sent) << emulator.Output();
  const std::string noise = ConnectionOf(emulator, fd, from);
  ::close(fd);
  ASSERT_NE(noise, "") << emulator.Output();
  EXPECT_TRUE(emulator.WaitLine(
      "connection " + noise + ": closed by the peer after 104857600 bytes", nullptr, 300s, from))
      << emulator.Output();
  EXPECT_TRUE(
      emulator.WaitLine("^printer 1 connection " + noise + ": \\d+ warnings with no label printed",
                        nullptr, 30s, from))
      << emulator.Output();
  from = emulator.LineCount();
  fd = Connect(address);
  EXPECT_TRUE(SendAll(fd, Label("last")));
  const std::string last = ConnectionOf(emulator, fd, from);
  ::close(fd);
  ASSERT_NE(last, "") << emulator.Output();
  EXPECT_TRUE(
      emulator.WaitLine("connection " + last + ": closed by the peer after", nullptr, 30s, from))
      << emulator.Output();

  ::close(idle);
  EXPECT_EQ(emulator.Stop(), 0) << emulator.Output();
}

}  // namespace
}  // namespace zvx::test
