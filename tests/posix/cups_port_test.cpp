// Printing through CUPS: a port redirected to cups://QUEUE streams a raw job
// into a queue of a real cupsd (the private one of tests/cups/start.sh) whose
// device is a listener on 127.0.0.1. The printer receives the job byte for
// byte; a Cancel cancels the job in CUPS; a queue that does not exist fails
// OpenPort; a finish that fails is logged.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "fault/fault.h"
#include "support/build_dir.h"
#include "support/cancel.h"
#include "support/capture.h"
#include "support/posix/env.h"
#include "support/posix/probe.h"
#include "support/posix/tcp_listener.h"
#include "zvxlab.h"

namespace zvx {
namespace {

using namespace std::chrono_literals;
using test::ScopedEnv;
using test::TcpListener;

constexpr char kQueue[] = "zvxraw";
constexpr char kGivenUp[] = "the server did not answer in time; the job is given up\n";

std::string EveryByte() {
  std::string block(10240, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7 % 256);
  return block;
}

struct Job {
  int state = 0;  // 0 when there is none
  std::string title;
};

// The last job of the queue.
Job LastJob() {
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
  int id = 0;
  Job job;
  for (int i = 0; i < n; ++i) {
    if (jobs[i].id > id) {
      id = jobs[i].id;
      job = {jobs[i].state, jobs[i].title ? jobs[i].title : ""};
    }
  }
  cupsFreeJobs(n, jobs);
  return job;
}

int LastJobState() { return LastJob().state; }

// The last job's state once it is `want`, or as it stands after 10 s: the
// server marks a job done only after its backend has ended, a moment after
// the printer has every byte (longer on a loaded machine).
int LastJobStateOnce(int want) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int state = LastJobState();
  while (state != want && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    state = LastJobState();
  }
  return state;
}

// Each test has the private cupsd's raw queue printing to its own listener.
class CupsPortTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::ifstream in(test::InBuildDir("cups-server"));
    std::string server;
    ASSERT_TRUE(std::getline(in, server)) << "no private cupsd (tests/cups/start.sh)";
    ::setenv("CUPS_SERVER", server.c_str(), 1);
    cupsSetServer(server.c_str());
    MakeQueue();
  }
  void TearDown() override {
    ::unsetenv("CUPS_SERVER");
    TempDirTest::TearDown();
  }

  void MakeQueue() {
    const std::string command = std::string("lpadmin -p ") + kQueue + " -E -v socket://" +
                                printer_.Address() + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  TcpListener printer_;
};

TEST_F(CupsPortTest, JobReachesThePrinterByteForByte) {
  const std::string block = EveryByte();
  std::string file(1 << 20, '\0');
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 131 / 7);
  test::WriteFileBytes(Dir() / "job.prn", file);
  // A printer name and a serial name, both spellings.
  const struct {
    int port;
    const char* variable;
    const char* value;
  } kCases[] = {{2, "ZVXLAB_LPT2", "cups://zvxraw"}, {4, "ZVXLAB_COM1", "cups:zvxraw"}};
  std::string expected;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(kCases[i].value);
    ScopedEnv target(kCases[i].variable, kCases[i].value);
    ASSERT_EQ(OpenPort(kCases[i].port), 0);
    EXPECT_EQ(ZVX_ClearBuffer(), 0);
    EXPECT_EQ(Pulse(block.data(), static_cast<int>(block.size()), 0), 0);
    EXPECT_EQ(OurSendFile("job.prn", 0), 0);
    ClosePort();
    expected.append("N\r\n").append(block).append(file);
    const std::string got = printer_.Received(i + 1);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
  }
  EXPECT_EQ(LastJobStateOnce(IPP_JSTATE_COMPLETED), IPP_JSTATE_COMPLETED);
}

// The job is named by ZVXLAB_JOB_TITLE, made fit for an IPP name: control
// characters and bytes that are no UTF-8 become '?', and a title longer than
// a name's 255 bytes is cut at a whole character.
TEST_F(CupsPortTest, JobIsTitledFromTheVariable) {
  ScopedEnv target("ZVXLAB_LPT1", "cups://zvxraw");
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\xc3\xa9";
  const struct {
    const char* value;  // null: unset
    std::string title;
  } rows[] = {
      {nullptr, "zvxlab"},
      {"", "zvxlab"},
      {"shelf labels.prn", "shelf labels.prn"},
      {"a\tb\x1b[2Jc\x7f\xff", "a?b?[2Jc??"},
      {accents.c_str(), accents.substr(0, 254)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.title);
    std::optional<ScopedEnv> title;
    if (row.value) title.emplace("ZVXLAB_JOB_TITLE", row.value);
    ASSERT_EQ(OpenPort(1), 0);
    EXPECT_EQ(LastJob().title, row.title);
    ClosePort();
  }
}

#if defined(ZVX_TOOL)
// `zvxlab send` names the job after its file, unless the caller named it.
TEST_F(CupsPortTest, ToolNamesTheJobAfterItsFile) {
  test::WriteFileBytes(Dir() / "shelf labels.prn", "N\r\nW1\r\n");
  const struct {
    const char* env;
    const char* title;
  } rows[] = {{"env -u ZVXLAB_JOB_TITLE", "shelf labels.prn"},
              {"env ZVXLAB_JOB_TITLE=given", "given"}};
  std::string expected;
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(rows[i].title);
    const std::string command =
        std::string(rows[i].env) + " " + ZVX_TOOL + " send --to cups://zvxraw 'shelf labels.prn'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(LastJob().title, rows[i].title);
    expected += "N\r\nW1\r\n";
    EXPECT_EQ(printer_.Received(i + 1), expected);
  }
}
#endif

// Cancel inside a write cancels the job at once; Cancel between sends, at
// ClosePort. Either way the printer gets nothing, and a cancel that worked
// is not logged.
TEST_F(CupsPortTest, CancelCancelsTheJob) {
  const std::string block = EveryByte();
  ScopedEnv target("ZVXLAB_LPT1", "cups://zvxraw");
  const std::filesystem::path log = Dir() / "log";
  ScopedEnv logging("ZVXLAB_LOG", log.string());
  for (const bool insideAWrite : {true, false}) {
    SCOPED_TRACE(insideAWrite ? "inside a write" : "between sends");
    ASSERT_EQ(OpenPort(1), 0);
    EXPECT_EQ(Pulse(block.data(), static_cast<int>(block.size()), 0), 0);
    if (insideAWrite) {
      os::FaultInjector faults;
      test::CancelDuringWrite(faults, 1);
      EXPECT_EQ(Pulse(block.data(), static_cast<int>(block.size()), 0), -1020);
      EXPECT_EQ(LastJobStateOnce(IPP_JSTATE_CANCELED), IPP_JSTATE_CANCELED);
    } else {
      RequestAbort();
      EXPECT_EQ(Pulse(block.data(), static_cast<int>(block.size()), 0), -1020);
    }
    ClosePort();
    EXPECT_EQ(LastJobStateOnce(IPP_JSTATE_CANCELED), IPP_JSTATE_CANCELED);
  }
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(printer_.Connections(), 0);
  EXPECT_FALSE(std::filesystem::exists(log)) << test::ReadFileBytes(log);
}

// A cancel the server refuses (the queue went away with its job) is logged.
TEST_F(CupsPortTest, FailedCancelIsLogged) {
  const std::string log = (Dir() / "log").string();
  ScopedEnv logging("ZVXLAB_LOG", log);
  ScopedEnv target("ZVXLAB_LPT1", "cups://zvxraw");
  ASSERT_EQ(OpenPort(1), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  ASSERT_EQ(std::system("lpadmin -x zvxraw"), 0);
  RequestAbort();
  ClosePort();
  const std::string logged = test::ReadFileBytes(log);
  EXPECT_EQ(logged.rfind("CloseHandle: cups://zvxraw: ", 0), 0u) << logged;
  EXPECT_EQ(logged.find("successful"), std::string::npos) << logged;
}

// The private cupsd stopped (SIGSTOP) until the object ends: a server that
// takes connections and answers nothing. With `stop` false the object only
// wakes it at its end (another process stops it).
class HungServer {
 public:
  explicit HungServer(bool stop = true) {
    std::ifstream in(test::InBuildDir("cups-pid"));
    in >> pid_;
    if (pid_ > 0 && stop) ::kill(pid_, SIGSTOP);
  }
  // Wakes the server and cancels what it still holds of the queue, so that
  // no job given up here reaches a later test's printer.
  ~HungServer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGCONT);
    (void)!std::system((std::string("cancel -a ") + kQueue + " 2>/dev/null").c_str());
  }
  HungServer(const HungServer&) = delete;
  HungServer& operator=(const HungServer&) = delete;
  bool Stopped() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = 0;
};

// Sends blocks until a send fails (the server stopped taking them); returns
// that send's result.
int SendUntilFailure(const std::string& block) {
  for (int i = 0; i < 100000; ++i) {
    if (const int r = Pulse(block.data(), static_cast<int>(block.size()), 0); r != 0) return r;
  }
  return 0;
}

using Clock = std::chrono::steady_clock;

// A server that hangs while a job is open: the stall limit ends a send, a
// Cancel ends the job, ClosePort and the process's end finish it, each
// within moments of the stall limit (every request after a Cancel or at the
// end waits a second or two for the server, then the job is given up),
// never after the server's 30 s time-out.
TEST_F(CupsPortTest, HungServerHoldsNothingUp) {
  const std::string block = EveryByte();
  ScopedEnv target("ZVXLAB_LPT1", "cups://zvxraw");
  ScopedEnv stall("ZVXLAB_STALL_SECONDS", "1");
  const std::filesystem::path log = Dir() / "log";
  ScopedEnv logging("ZVXLAB_LOG", log.string());
  const struct {
    const char* what;
    void (*run)(const std::string& block);
    const char* logged;  // the request that gave the job up
  } kCases[] = {
      {"the stall limit ends a send",
       [](const std::string& b) { EXPECT_TRUE(test::IsCancelResult(SendUntilFailure(b))); },
       "WriteFile"},
      {"RequestAbort, then ClosePort", [](const std::string&) { RequestAbort(); }, "CloseHandle"},
      {"the stall limit ends the finish at ClosePort", [](const std::string&) {}, "CloseHandle"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(OpenPort(1), 0);
    EXPECT_EQ(Pulse(block.data(), static_cast<int>(block.size()), 0), 0);
    HungServer hung;
    ASSERT_TRUE(hung.Stopped());
    const auto start = Clock::now();
    c.run(block);
    ClosePort();
    EXPECT_LT(Clock::now() - start, 15s);
    EXPECT_EQ(test::ReadFileBytes(log), std::string(c.logged) + ": cups://zvxraw: " + kGivenUp);
    std::filesystem::remove(log);
  }
}

// A program that ends with its job open while the server hangs (the helper
// stops it once the job is under way): the library's unload hook finishes
// the job, waiting a second or two for the server, then gives it up.
TEST_F(CupsPortTest, HungServerHoldsNoExitUp) {
  ScopedEnv target("ZVXLAB_LPT1", "cups://zvxraw");
  ScopedEnv logging("ZVXLAB_LOG", (Dir() / "log").string());
  const HungServer wake(false);  // stopped by the program, woken here
  ASSERT_TRUE(wake.Stopped());
  const std::string pid = std::to_string(wake.Pid());
  const auto start = Clock::now();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // library threads are up at exit
    ::execl(ZVX_LEAVE_PORT_OPEN, ZVX_LEAVE_PORT_OPEN, ZVX_LIBRARY_PATH, "exit", "1", pid.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_LT(Clock::now() - start, 15s);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(test::ReadFileBytes(Dir() / "log"),
            std::string("CloseHandle: cups://zvxraw: ") + kGivenUp);
}

TEST_F(CupsPortTest, MissingQueueFailsOpenPortAndFailedFinishIsLogged) {
  const std::string log = (Dir() / "log").string();
  ScopedEnv logging("ZVXLAB_LOG", log);
  {
    ScopedEnv target("ZVXLAB_LPT1", "cups://nosuchqueue");
    EXPECT_EQ(OpenPort(1), -1001);
    const std::string logged = test::ReadFileBytes(log);
    EXPECT_EQ(logged.rfind("OpenPort: cups://nosuchqueue: ", 0), 0u) << logged;
    EXPECT_EQ(logged.find('\n'), logged.size() - 1) << logged;
  }
  std::filesystem::remove(log);
  // The queue goes away while its job is open.
  ScopedEnv target("ZVXLAB_LPT1", "cups://zvxraw");
  ASSERT_EQ(OpenPort(1), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  ASSERT_EQ(std::system("lpadmin -x zvxraw"), 0);
  ClosePort();
  const std::string logged = test::ReadFileBytes(log);
  EXPECT_EQ(logged.rfind("CloseHandle: cups://zvxraw: ", 0), 0u) << logged;
}

// A probe asks whether the queue exists and accepts jobs, and creates none.
TEST_F(CupsPortTest, ProbeAsksWithoutCreatingAJob) {
  ScopedEnv target("ZVXLAB_LPT3", "cups://zvxraw");
  cups_job_t* jobs = nullptr;
  const int before = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(before, jobs);
  EXPECT_EQ(test::ProbeOf(3), (test::Probe{0, "cups://zvxraw", ""}));
  const int after = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
  cupsFreeJobs(after, jobs);
  EXPECT_EQ(after, before);

  ASSERT_EQ(std::system("cupsreject zvxraw"), 0);
  EXPECT_EQ(test::ProbeOf(3),
            (test::Probe{-1001, "cups://zvxraw", "the queue does not accept jobs"}));
  ScopedEnv missing("ZVXLAB_LPT3", "cups://nosuchqueue");
  const test::Probe none = test::ProbeOf(3);
  EXPECT_EQ(none.result, -1001);
  EXPECT_NE(none.why, "");
}

}  // namespace
}  // namespace zvx
