// Printing through CUPS: a port redirected to cups://QUEUE streams a raw job
// into a queue of a real cupsd (the private one of tests/cups/start.sh) whose
// device is a listener on 127.0.0.1. The printer receives the job byte for
// byte; a Cancel cancels the job in CUPS; a queue that does not exist fails
// OpenPort; a finish that fails is logged.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "os/fault.h"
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

std::string EveryByte() {
  std::string block(10240, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7 % 256);
  return block;
}

// The last job of the queue: its state, 0 when there is none.
int LastJobState() {
  cups_job_t* jobs = nullptr;
  const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, kQueue, 0, CUPS_WHICHJOBS_ALL);
  int id = 0;
  int state = 0;
  for (int i = 0; i < n; ++i) {
    if (jobs[i].id > id) {
      id = jobs[i].id;
      state = jobs[i].state;
    }
  }
  cupsFreeJobs(n, jobs);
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
    expected += "N\r\n" + block + file;
    const std::string got = printer_.Received(i + 1);
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
  }
  EXPECT_EQ(LastJobState(), IPP_JSTATE_COMPLETED);
}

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
      EXPECT_EQ(LastJobState(), IPP_JSTATE_CANCELED);
    } else {
      RequestAbort();
      EXPECT_EQ(Pulse(block.data(), static_cast<int>(block.size()), 0), -1020);
    }
    ClosePort();
    EXPECT_EQ(LastJobState(), IPP_JSTATE_CANCELED);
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
