// The zvxlab tool's printer subcommands as a user runs them: send and ports
// in a real terminal (a tmux server of the test's own), with the progress bar
// moving and Ctrl-C ending a send with the bytes sent; copies on a job file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "support/capture.h"
#include "support/posix/tcp_listener.h"
#include "support/same_bytes.h"
#include "support/wait.h"

namespace zvx::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A terminal 160 columns wide running one command, on a tmux server of its
// own (its own socket), killed at the end.
class Terminal {
 public:
  // A socket of its own for each terminal: a server being killed is never
  // the one the next terminal starts on.
  explicit Terminal(const std::string& command)
      : tmux_("tmux -L zvx-tool-test-" + std::to_string(::getpid()) + "-" +
              std::to_string(next_++)) {
    // The command's status stays on the screen after it ends.
    Shell(tmux_ + " new-session -d -x 160 -y 12 '" + command + "; echo EXIT=$?; sleep 60'");
  }
  ~Terminal() { Shell(tmux_ + " kill-server 2>/dev/null"); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  std::string Screen() {
    Shell(tmux_ + " capture-pane -p >screen.txt");
    return ReadFileBytes("screen.txt");
  }
  // The screen once it holds `text` (waits up to 20 s).
  std::string WaitFor(const std::string& text) {
    std::string screen;
    test::WaitFor([&] { return (screen = Screen()).find(text) != std::string::npos; }, 20s);
    return screen;
  }
  void Keys(const char* keys) { Shell(tmux_ + " send-keys " + keys); }

 private:
  static inline int next_ = 0;
  const std::string tmux_;
};

// The bytes the bar says went out ("3.7 MiB / 20.0 MiB"), in KiB; -1 for none.
double BarKiB(const std::string& screen) {
  std::smatch m;
  if (!std::regex_search(screen, m, std::regex(R"(([0-9.]+) (B|KiB|MiB) / )"))) return -1;
  const double n = std::stod(m[1]);
  return m[2] == "MiB" ? n * 1024 : m[2] == "KiB" ? n : n / 1024;
}

class ToolTerminalTest : public TempDirTest {
 protected:
  static std::string Tool() { return ZVX_TOOL; }
};

TEST_F(ToolTerminalTest, SendShowsItsProgressAndCtrlCCancels) {
  WriteFileBytes("big.prn", std::string(20 << 20, 'x'));
  TcpListener printer(TcpListener::Mode::kSlow);
  Terminal terminal("ZVXLAB_LPT1=tcp://" + printer.Address() + " ZVXLAB_STALL_SECONDS=0 " + Tool() +
                    " send big.prn");
  const double first = BarKiB(terminal.WaitFor("MiB / 20.0 MiB"));
  std::this_thread::sleep_for(1s);
  const std::string later = terminal.Screen();
  EXPECT_GT(BarKiB(later), first) << later;
  EXPECT_NE(later.find("/s "), std::string::npos) << later;    // the rate
  EXPECT_NE(later.find(" left"), std::string::npos) << later;  // the time left
  terminal.Keys("C-c");
  const std::string end = terminal.WaitFor("EXIT=");
  EXPECT_NE(end.find("EXIT=130"), std::string::npos) << end;
  // The bytes that went out, at least as many as the bar showed before.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      end, m, std::regex(R"(zvxlab send: cancelled in big.prn: ([0-9]+) bytes sent in all)")))
      << end;
  EXPECT_GE(std::stod(m[1]), BarKiB(later) * 1024 * 0.99);
  EXPECT_LT(std::stod(m[1]), 20 << 20);
  EXPECT_NE(end.find("the printer holds part of a job"), std::string::npos) << end;
}

// print cancels as send does: 20,000 labels of ten 90-character texts (about
// 20 MB) from a CSV file to a slow printer, Ctrl-C once their bytes flow.
TEST_F(ToolTerminalTest, PrintCancelsOnCtrlC) {
  std::string fields = R"({"text": {"x": 10, "y": 10, "font": 2, "data": "{{n}}"}})";
  for (int i = 1; i < 10; ++i) {
    fields += R"(, {"text": {"x": 10, "y": )" + std::to_string(30 * i) +
              R"(, "font": 2, "data": ")" + std::string(90, 'x') + "\"}}";
  }
  WriteFileBytes("label.json", R"({"fields": [)" + fields + "]}");
  std::string rows = "n\n";
  constexpr int kRows = 20000;
  for (int i = 0; i < kRows; ++i) rows += std::to_string(i) + "\n";
  WriteFileBytes("rows.csv", rows);
  TcpListener printer(TcpListener::Mode::kSlow);
  Terminal terminal("ZVXLAB_STALL_SECONDS=0 " + Tool() +
                    " print label.json --csv rows.csv --to tcp://" + printer.Address());
  ASSERT_TRUE(WaitFor([&] { return printer.Connections() > 0; }, 60s));
  std::this_thread::sleep_for(500ms);
  terminal.Keys("C-c");
  const std::string end = terminal.WaitFor("EXIT=");
  EXPECT_NE(end.find("EXIT=130"), std::string::npos) << end;
  EXPECT_NE(end.find("zvxlab print: cancelled, the printer holds part of a job"), std::string::npos)
      << end;
  EXPECT_LT(printer.Received().size(), std::size_t{kRows} * 9 * 90);
}

TEST_F(ToolTerminalTest, SendPutsOutEveryFileAndSaysWhatFailed) {
  WriteFileBytes("a.prn", "N\r\n");
  WriteFileBytes("b.prn", std::string(200000, 'b'));
  {
    TcpListener printer;
    const std::string env = "ZVXLAB_COM2=tcp://" + printer.Address() + " ";
    EXPECT_EQ(Shell(env + Tool() + " send --port 5 a.prn b.prn 2>err.txt"), 0);
    EXPECT_SAME_BYTES(printer.Received(), "N\r\n" + std::string(200000, 'b'));
    EXPECT_SAME_BYTES(ReadFileBytes("err.txt"), "");  // no bar where stderr is no terminal
  }
  // A file that cannot be read, in words (no library code names a function
  // it never called), is status 3, found before the printer gets a byte.
  WriteFileBytes("printer.bin", "");
  EXPECT_EQ(Shell("ZVXLAB_LPT1=printer.bin " + Tool() + " send a.prn missing.prn 2>err.txt"), 3);
  EXPECT_EQ(ReadFileBytes("err.txt"),
            "zvxlab send: missing.prn: cannot open: No such file or directory\n");
  fs::create_directory("folder");
  EXPECT_EQ(Shell("ZVXLAB_LPT1=printer.bin " + Tool() + " send a.prn folder 2>err.txt"), 3);
  EXPECT_EQ(ReadFileBytes("err.txt"), "zvxlab send: folder: cannot read: a directory\n");
  EXPECT_SAME_BYTES(ReadFileBytes("printer.bin"), "");
  EXPECT_EQ(Shell("ZVXLAB_LPT1=tcp://127.0.0.1:1 " + Tool() + " send a.prn 2>err.txt"), 1);
  // A port that does not open: the port, the code, the target tried and the system's reason.
  const std::string refused = ReadFileBytes("err.txt");
  EXPECT_EQ(refused.rfind("zvxlab send: port 1 (LPT1): -1001 ZVX_E_OPEN_GAVE_UP: ", 0), 0u)
      << refused;
  EXPECT_TRUE(refused.ends_with(" \u2014 tcp://127.0.0.1:1: Connection refused\n")) << refused;
}

// --port by number or name (any case) reaches that port's target, --to a
// target of its own (over what LPT1 points at); a port that is none is a
// usage error.
TEST_F(ToolTerminalTest, SendReachesThePortNamedOrTheTargetGiven) {
  WriteFileBytes("a.prn", "N\r\nW1\r\n");
  struct Case {
    const char* variable;  // pointed at the listener
    const char* args;
  };
  const Case cases[] = {
      {"ZVXLAB_LPT2", "--port lpt2"}, {"ZVXLAB_LPT3", "--port 3"},
      {"ZVXLAB_COM1", "--port COM1"}, {"ZVXLAB_COM3", "--port Com3"},
      {"ZVXLAB_COM2", "--port=com2"}, {nullptr, "--to tcp://"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    TcpListener printer;
    // --to over LPT1's own target, which would refuse every byte.
    std::string command = c.variable ? std::string(c.variable) + "=tcp://" + printer.Address()
                                     : std::string("ZVXLAB_LPT1=/dev/full");
    command += " " + Tool() + " send " + c.args + (c.variable ? "" : printer.Address());
    ASSERT_EQ(Shell(command + " a.prn 2>err.txt"), 0) << ReadFileBytes("err.txt");
    EXPECT_SAME_BYTES(printer.Received(), "N\r\nW1\r\n");
  }
  ASSERT_EQ(Shell(Tool() + " send --port CAPTURE a.prn"), 0);
  EXPECT_SAME_BYTES(ReadFileBytes("PBuffi.txt"), "N\r\nW1\r\n");

  for (const char* bad :
       {"--port 7", "--port lpt4", "--port com", "--port -1", "--port 1 --to x"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Shell(Tool() + " send " + bad + " a.prn 2>err.txt"), 2);
    EXPECT_NE(ReadFileBytes("err.txt").find("zvxlab help send"), std::string::npos)
        << ReadFileBytes("err.txt");
  }
}

// A named pipe is sent as its writer gives it, to the writer's end; with no
// writer (yet), Ctrl-C ends the wait.
TEST_F(ToolTerminalTest, SendFromANamedPipeWaitsForItsWriterAndCtrlCEndsTheWait) {
  ASSERT_EQ(::mkfifo("job.fifo", 0600), 0);
  {
    Terminal terminal(Tool() + " send --port 0 job.fifo");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(Shell("printf 'N\\r\\nW1\\r\\n' >job.fifo"), 0);
    const std::string end = terminal.WaitFor("EXIT=");
    EXPECT_NE(end.find("EXIT=0"), std::string::npos) << end;
    EXPECT_SAME_BYTES(ReadFileBytes("PBuffi.txt"), "N\r\nW1\r\n");
  }
  Terminal terminal(Tool() + " send --port 0 job.fifo");
  std::this_thread::sleep_for(500ms);
  terminal.Keys("C-c");
  const std::string end = terminal.WaitFor("EXIT=");
  EXPECT_NE(end.find("EXIT=130"), std::string::npos) << end;
  EXPECT_NE(end.find("cancelled in job.fifo: nothing was sent"), std::string::npos) << end;
}

TEST_F(ToolTerminalTest, PortsSaysWhereEachPointsAndWhetherItAnswers) {
  TcpListener printer;
  Terminal terminal("ZVXLAB_LPT2=tcp://" + printer.Address() +
                    " ZVXLAB_COM3=" + (Dir() / "missing").string() +
                    " ZVXLAB_USB_ROOT=" + Dir().string() + " " + Tool() + " ports");
  const std::string screen = terminal.WaitFor("EXIT=");
  EXPECT_TRUE(
      std::regex_search(screen, std::regex("2 LPT2 +tcp://" + printer.Address() + " +reachable")))
      << screen;
  EXPECT_NE(screen.find("No such file or directory"), std::string::npos) << screen;
  EXPECT_NE(screen.find("USB printers: none"), std::string::npos) << screen;
  EXPECT_NE(screen.find("EXIT=0"), std::string::npos) << screen;
}

TEST_F(ToolTerminalTest, CopiesRewritesTheJob) {
  WriteFileBytes("job.prn", "#BD##CP#1\r\nN\r\nW1\r\n");
  EXPECT_EQ(Shell(Tool() + " copies job.prn 25"), 0);
  EXPECT_SAME_BYTES(ReadFileBytes("job.prn"), "#BD##CP#25\r\nN\r\nW1\r\n");
  // Nothing left beside it: no capture file, no scratch directory.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 1);
  WriteFileBytes("plain.prn", "N\r\n");
  EXPECT_EQ(Shell(Tool() + " copies plain.prn 2 2>err.txt"), 3);
  EXPECT_NE(ReadFileBytes("err.txt").find("-1100"), std::string::npos);
  EXPECT_EQ(Shell(Tool() + " copies missing.prn 2 2>err.txt"), 3);
  const std::string missing = ReadFileBytes("err.txt");
  EXPECT_EQ(missing.rfind("zvxlab copies: missing.prn: -2222 ZVX_E_FILE_NOT_OPENED: ", 0), 0u)
      << missing;
  EXPECT_TRUE(missing.ends_with("/missing.prn: No such file or directory\n")) << missing;
}

}  // namespace
}  // namespace zvx::test
