// Building a label never waits for the classic interface: while a classic
// OurSendFile is stuck on a listener that reads nothing (holding the classic
// lock), another thread builds labels and finishes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "label_fixture.h"
#include "zvxlab.h"

namespace zvx::test {
namespace {

using LabelNoWaitTest = LabelDirTest;

TEST_F(LabelNoWaitTest, LabelsAreBuiltWhileAClassicSendStalls) {
  // A listener that accepts and never reads.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const std::string target = "tcp://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
  ASSERT_EQ(setenv("ZVXLAB_LPT1", target.c_str(), 1), 0);
  // Far more than the socket buffers hold.
  bench::WriteFile("big.bin", bench::Pattern(64u << 20));

  ASSERT_EQ(OpenPort(1), 0);
  const int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  std::atomic<bool> classicDone{false};
  std::thread classic([&] {
    OurSendFile("big.bin", 0);
    classicDone = true;
  });
  // The send is in progress once its first bytes wait at the peer.
  for (int queued = 0; queued == 0;) {
    ASSERT_EQ(ioctl(peer, FIONREAD, &queued), 0);
    if (queued == 0) std::this_thread::yield();
  }

  std::string built;
  std::thread labels([&] {
    for (int n = 0; n < 20; ++n) built = BuildLabel(n);
  });
  labels.join();
  EXPECT_FALSE(built.empty());
  EXPECT_FALSE(classicDone) << "the classic send ended before the labels were built";

  RequestAbort();
  classic.join();
  ClosePort();
  close(peer);
  close(listener);
}

}  // namespace
}  // namespace zvx::test
