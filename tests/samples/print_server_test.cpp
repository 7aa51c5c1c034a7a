// The print-server example driving local listeners at once: two that take
// every label, one that closes the connection early and one that refuses it;
// its summary gives each printer's count and each failure's detail.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <string>

#include "support/posix/tcp_listener.h"

namespace zvx {
namespace {

using test::TcpListener;

// Runs the example with `arguments`; its standard output, and its exit status.
std::string RunServer(const std::string& arguments, int* status) {
  const std::string command = std::string(ZVX_PRINT_SERVER) + " " + arguments;
  FILE* out = popen(command.c_str(), "r");
  EXPECT_NE(out, nullptr);
  std::string text;
  if (!out) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, n);
  const int raw = pclose(out);
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return text;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(PrintServer, EachPrinterGetsItsLabelsAndAFailingOneStopsAlone) {
  // More labels than the connection's buffers hold, so that the early close
  // ends a send and does not go unseen.
  constexpr int kLabels = 40000;
  TcpListener first;
  TcpListener second;
  TcpListener closing(TcpListener::Mode::kClose, 1000);
  TcpListener refusing;
  refusing.Close();
  const std::string a = "tcp://" + first.Address();
  const std::string b = "tcp://" + second.Address();
  const std::string c = "tcp://" + closing.Address();
  const std::string d = "tcp://" + refusing.Address();
  int status = 0;
  const std::string summary =
      RunServer("-n " + std::to_string(kLabels) + " " + a + " " + c + " " + b + " " + d, &status);
  EXPECT_EQ(status, 1) << summary;

  const std::string whole = " " + std::to_string(kLabels) + " sent, 0 failed, 0 not sent\n";
  EXPECT_NE(summary.find(a + ":" + whole), std::string::npos) << summary;
  EXPECT_NE(summary.find(b + ":" + whole), std::string::npos) << summary;
  for (TcpListener* fine : {&first, &second}) {
    const std::string received = fine->Received();
    EXPECT_EQ(Count(received, "SHIP-"), static_cast<size_t>(kLabels));  // the barcode's data
    EXPECT_NE(received.find("SHIP-" + std::to_string(kLabels)), std::string::npos);
  }

  // The closing printer: the labels before the failing one sent, the rest of
  // its queue not sent, and the failure's code, target and reason.
  std::smatch m;
  const std::regex closed(std::regex_replace(c, std::regex("[.]"), "[.]") +
                          ": (\\d+) sent, 1 failed, (\\d+) not sent\n  label (\\d+): -1029 " +
                          std::regex_replace(c, std::regex("[.]"), "[.]") + ": [^\n]+\n");
  ASSERT_TRUE(std::regex_search(summary, m, closed)) << summary;
  const int sent = std::stoi(m[1]);
  EXPECT_EQ(sent + 1 + std::stoi(m[2]), kLabels);
  EXPECT_EQ(std::stoi(m[3]), sent + 1);

  EXPECT_NE(summary.find(d + ": 0 sent, 1 failed, " + std::to_string(kLabels) +
                         " not sent\n  open: -1001 " + d + ": Connection refused"),
            std::string::npos)
      << summary;
}

TEST(PrintServer, AUsageErrorSendsNothing) {
  for (const char* arguments : {"", "-n 0 tcp://127.0.0.1:1", "-n x tcp://127.0.0.1:1"}) {
    int status = 0;
    EXPECT_EQ(RunServer(std::string(arguments) + " 2>/dev/null", &status), "") << arguments;
    EXPECT_EQ(status, 2) << arguments;
  }
}

}  // namespace
}  // namespace zvx
