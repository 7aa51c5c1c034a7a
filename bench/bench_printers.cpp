// Many printers from one process: N printer objects (N = 1, 8, 32, 64), a
// thread each, sending 200 labels of 13 commands to listeners on 127.0.0.1,
// against N plain send() loops in one process writing the same labels over
// connections of their own; and the wall time of one zvx_printer_open, one
// label and zvx_printer_close to a local listener.
//
// Usage: bench_printers [labels]   (Linux)
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_listener.h"
#include "bench_support.h"
#include "zvx.h"

namespace zvx::bench {
namespace {

// A label of 13 commands, as an application sends one.
std::string LabelBytes() {
  return "N\n"
         "q812\n"
         "Q1218,24\n"
         "S3\n"
         "D8\n"
         "ZT\n"
         "A50,50,0,3,1,1,N,\"Order 4711\"\n"
         "A50,100,0,2,1,1,N,\"Warehouse 3, aisle 12\"\n"
         "B50,150,0,1,2,4,100,B,\"0123456789\"\n"
         "LO50,300,700,4\n"
         "X40,40,4,780,420\n"
         "A50,340,0,4,1,1,R,\"FRAGILE\"\n"
         "P1\n";
}

int Connect(const std::string& address) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(std::stoi(address.substr(address.find(':') + 1))));
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    std::perror("connect");
    std::exit(1);
  }
  return fd;
}

void SendAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) {
      std::perror("send");
      std::exit(1);
    }
    done += static_cast<std::size_t>(n);
  }
}

// Labels per second of `n` senders at once: `prepare(i)` outside the clock,
// then `send(i)` `labels` times on thread i, until every listener has them all;
// `finish(i)` outside the clock.
double LabelsPerSecond(int n, int labels, std::vector<std::unique_ptr<CountingListener>>& at,
                       const std::function<void(int)>& prepare,
                       const std::function<void(int)>& send,
                       const std::function<void(int)>& finish) {
  std::vector<std::uint64_t> before(n);
  for (int i = 0; i < n; ++i) {
    prepare(i);
    before[i] = at[i]->Bytes();
  }
  const std::uint64_t each = static_cast<std::uint64_t>(labels) * LabelBytes().size();
  std::barrier start(n + 1);
  std::vector<std::thread> threads;
  threads.reserve(n);
  for (int i = 0; i < n; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      for (int k = 0; k < labels; ++k) send(i);
    });
  }
  // The clock starts before the threads are let go: one may be done before
  // this thread runs again.
  const Clock::time_point t0 = Clock::now();
  start.arrive_and_wait();
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < n; ++i) {
    if (!at[i]->WaitFor(before[i] + each)) {
      std::fprintf(stderr, "listener %d did not get every label\n", i);
      std::exit(1);
    }
  }
  const double seconds = Seconds(Clock::now() - t0);
  for (int i = 0; i < n; ++i) finish(i);
  return n * static_cast<double>(labels) / seconds;
}

void ManyPrinters(int labels) {
  const std::string label = LabelBytes();
  std::printf("%-8s %14s %14s %8s\n", "printers", "zvx labels/s", "plain labels/s", "ratio");
  for (const int n : {1, 8, 32, 64}) {
    std::vector<std::unique_ptr<CountingListener>> at;
    at.reserve(n);
    for (int i = 0; i < n; ++i) at.push_back(std::make_unique<CountingListener>());
    std::vector<zvx_printer*> printers(n, nullptr);
    std::vector<zvx_label*> built(n, nullptr);
    std::vector<int> sockets(n, -1);
    double best[2] = {0, 0};
    // Ten rounds of each side in turns (a round takes milliseconds); the best
    // of each kept.
    for (int round = 0; round < 10; ++round) {
      best[0] = std::max(best[0], LabelsPerSecond(
                                      n, labels, at,
                                      [&](int i) {
                                        zvx_error error{};
                                        const std::string target = "tcp://" + at[i]->Address();
                                        printers[i] =
                                            zvx_printer_open(target.c_str(), nullptr, &error);
                                        if (!printers[i]) {
                                          std::fprintf(stderr, "%s\n", error.detail);
                                          std::exit(1);
                                        }
                                        built[i] = zvx_label_new();
                                        zvx_label_raw(built[i], label.data(), label.size());
                                      },
                                      [&](int i) {
                                        if (zvx_printer_send(printers[i], built[i], nullptr) != 0) {
                                          std::exit(1);
                                        }
                                      },
                                      [&](int i) {
                                        zvx_printer_close(printers[i]);
                                        zvx_label_free(built[i]);
                                      }));
      best[1] = std::max(
          best[1],
          LabelsPerSecond(
              n, labels, at, [&](int i) { sockets[i] = Connect(at[i]->Address()); },
              [&](int i) { SendAll(sockets[i], label); }, [&](int i) { ::close(sockets[i]); }));
    }
    std::printf("%-8d %14.0f %14.0f %8.2f\n", n, best[0], best[1], best[0] / best[1]);
  }
}

// The wall time of open, one label, close, averaged over `cycles`; between
// cycles (outside the clock) the listener takes the connection in, so that
// connections never queue up at it beyond its backlog.
void OpenSendClose(int cycles) {
  CountingListener at;
  const std::string label = LabelBytes();
  const std::string target = "tcp://" + at.Address();
  Clock::duration spent{};
  for (int k = 0; k < cycles; ++k) {
    const Clock::time_point t0 = Clock::now();
    zvx_error error{};
    zvx_printer* p = zvx_printer_open(target.c_str(), nullptr, &error);
    if (!p || zvx_printer_send_data(p, label.data(), label.size(), &error) != 0) {
      std::fprintf(stderr, "%s\n", error.detail);
      std::exit(1);
    }
    zvx_printer_close(p);
    spent += Clock::now() - t0;
    at.WaitFor(static_cast<std::uint64_t>(k + 1) * label.size());
  }
  std::printf("open + one label + close: %.3f ms wall (target: under 1 ms)\n",
              Seconds(spent) * 1000 / cycles);
}

}  // namespace
}  // namespace zvx::bench

int main(int argc, char** argv) {
  const int labels = argc > 1 ? std::atoi(argv[1]) : 200;
  zvx::bench::ManyPrinters(labels);
  zvx::bench::OpenSendClose(200);
  return 0;
}
