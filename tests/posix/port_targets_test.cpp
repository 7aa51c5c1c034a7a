// Linux port targets: what a port redirected with ZVXLAB_LPT1 / ZVXLAB_COM1
// may name (a terminal, a pipe, a regular file, a device that refuses every
// byte), each opened for this process alone and written within its time-out;
// the stall limit, Cancel inside a write, the capture file's own safety, the
// failure log and the open retries.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/bytes.h"
#include "support/cancel.h"
#include "support/capture.h"
#include "support/posix/env.h"
#include "support/posix/hang_guard.h"
#include "support/posix/probe.h"
#include "support/posix/pty.h"
#include "support/posix/tcp_listener.h"
#include "support/same_bytes.h"
#include "transport/connection.h"
#include "zvxlab.h"

namespace zvx {
namespace {

namespace fs = std::filesystem;
using test::IsCancelResult;
using test::Pty;
using test::ScopedEnv;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class PortTargetTest : public test::TempDirTest {};

TEST_F(PortTargetTest, TerminalAsPrinterPortCarriesBytesUnchanged) {
  Pty pty;
  ScopedEnv lpt("ZVXLAB_LPT1", pty.Name());
  ASSERT_EQ(OpenPort(1), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  const char raw[] = {'\n', '\r', 0x7f, 0x03, 0x11, 0x13, 0x04};
  EXPECT_EQ(Pulse(raw, sizeof raw, 0), 0);
  ClosePort();
  EXPECT_SAME_BYTES(pty.Received(), std::string("N\r\n") + std::string(raw, sizeof raw));
}

TEST_F(PortTargetTest, RegularFileIsWrittenAtItsEnd) {
  test::WriteFileBytes(Dir() / "job.prn", "old\n");
  ScopedEnv lpt("ZVXLAB_LPT1", (Dir() / "job.prn").string());
  ASSERT_EQ(OpenPort(1), 0);
  EXPECT_EQ(ZVX_SetLabelHeight(400, 24), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  ClosePort();
  EXPECT_SAME_BYTES(test::ReadFileBytes(Dir() / "job.prn"), "old\nQ400,24\r\nN\r\n");
}

TEST_F(PortTargetTest, CaptureFileSizeIsReadAtEachSend) {
  ASSERT_EQ(OpenPort(0), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  int outside = ::open("PBuffi.txt", O_WRONLY | O_APPEND);
  ASSERT_EQ(::write(outside, "X", 1), 1);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);  // after the outside append, not over it
  ASSERT_EQ(::ftruncate(outside, 0), 0);
  ::close(outside);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);  // at the new end: no hole of NUL bytes
  ClosePort();
  EXPECT_SAME_BYTES(test::ReadFileBytes(Dir() / "PBuffi.txt"), "N\r\n");
}

TEST_F(PortTargetTest, PlantedCaptureLinkIsReplacedNotFollowed) {
  test::WriteFileBytes(Dir() / "victim", "precious");
  fs::create_symlink(Dir() / "victim", Dir() / "PBuffi.txt");
  ASSERT_EQ(OpenPort(0), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  ClosePort();
  EXPECT_SAME_BYTES(test::ReadFileBytes(Dir() / "victim"), "precious");
  EXPECT_FALSE(fs::is_symlink(Dir() / "PBuffi.txt"));
  EXPECT_SAME_BYTES(test::ReadFileBytes(Dir() / "PBuffi.txt"), "N\r\n");
}

// A capture file that another user made beforehand is never written (that
// user would read the labels): where the folder lets us remove it, a new
// file of ours takes its place; in a sticky shared folder, where it does not,
// OpenPort is refused with a log line.
TEST_F(PortTargetTest, AnotherUsersCaptureFileIsReplacedOrRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's file needs root";
  constexpr uid_t kOwner = 65533;  // the other user
  constexpr uid_t kUser = 65534;   // the user of the library in the shared folder
  const auto plant = [](const fs::path& file) {
    test::WriteFileBytes(file, "theirs");
    ASSERT_EQ(::chown(file.c_str(), kOwner, kOwner), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  };
  plant(Dir() / "PBuffi.txt");
  const int theirs = ::open("PBuffi.txt", O_RDONLY);  // their file, as they keep it
  ASSERT_EQ(OpenPort(0), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  ClosePort();
  struct stat st {};
  ASSERT_EQ(::stat("PBuffi.txt", &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid());
  EXPECT_EQ(test::ReadFileBytes(Dir() / "PBuffi.txt"), "N\r\n");
  char kept[16] = {};
  EXPECT_EQ(::pread(theirs, kept, sizeof kept, 0), 6);
  EXPECT_EQ(std::string(kept), "theirs");
  ::close(theirs);

  const fs::path shared = Dir() / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chmod(Dir().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  plant(shared / "PBuffi.txt");
  ScopedEnv log("ZVXLAB_LOG", (shared / "log").string());
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(kUser) == 0 &&
                         ::setuid(kUser) == 0 && ::chdir(shared.c_str()) == 0;
    ::_exit(dropped && OpenPort(0) == -1001 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(test::ReadFileBytes(shared / "PBuffi.txt"), "theirs");
  EXPECT_EQ(test::ReadFileBytes(shared / "log"),
            "OpenPort: PBuffi.txt: belongs to another user and cannot be replaced\n");
}

TEST_F(PortTargetTest, PipeWithAndWithoutReader) {
  const std::string fifo = (Dir() / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ScopedEnv lpt("ZVXLAB_LPT1", fifo);
  ScopedEnv stall("ZVXLAB_STALL_SECONDS", "1");
  EXPECT_EQ(OpenPort(1), -1001);  // nobody reads: no printer there, and no hang

  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(OpenPort(1), 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);
  char got[8] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 3);
  EXPECT_SAME_BYTES(std::string(got, 3), "N\r\n");
  ::close(reader);  // the reader goes away: a failed send, not SIGPIPE
  EXPECT_EQ(ZVX_ClearBuffer(), -3047);
  EXPECT_EQ(GetErrState(), -3047);
  EXPECT_EQ(Pulse("N\r\n", 3, 0), -1029);  // at once, not by the stall limit's Cancel
  reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(ZVX_ClearBuffer(), 0);  // a new reader takes the next send
  EXPECT_EQ(::read(reader, got, sizeof got), 3);
  ::close(reader);
}

// A device that refuses every byte and a printer that stopped reading (a
// terminal redirected as a printer port, whose time-outs nobody set): the
// stall limit presses Cancel, the send ends with what went out.
TEST_F(PortTargetTest, StallLimitCancelsATransferThatTakesNothing) {
  ScopedEnv stall("ZVXLAB_STALL_SECONDS", "1");
  {
    ScopedEnv lpt("ZVXLAB_LPT1", "/dev/full");
    ASSERT_EQ(OpenPort(1), 0);
    const auto start = Clock::now();
    EXPECT_EQ(ZVX_ClearBuffer(), -3047);
    EXPECT_LT(Clock::now() - start, 20s);  // a hang would never end
    EXPECT_EQ(ZVX_ClearBuffer(), -3047);   // and every later send, at once
    ClosePort();
  }
  Pty pty;
  pty.Fill();
  ScopedEnv lpt("ZVXLAB_LPT1", pty.Name());
  ASSERT_EQ(OpenPort(1), 0);
  const std::string block(10240, 'b');
  const int sent = Pulse(block.data(), static_cast<int>(block.size()), 0);
  EXPECT_TRUE(IsCancelResult(sent)) << sent;
  EXPECT_EQ(GetErrState(), sent);
}

// A stall that starts while the watcher sleeps towards the deadline of an
// earlier write, which the printer was slow to take: the limit counts from
// the stall's start all the same.
TEST_F(PortTargetTest, StallLimitCancelsAStallAfterASlowWrite) {
  ScopedEnv stall("ZVXLAB_STALL_SECONDS", "1");
  Pty pty;
  pty.Fill();
  ScopedEnv lpt("ZVXLAB_LPT1", pty.Name());
  ASSERT_EQ(OpenPort(1), 0);
  const std::string first(10240, 'a');
  std::thread printer([&pty, &first] {
    std::this_thread::sleep_for(300ms);
    std::string got;  // reads until the first block is in, then stops again
    for (auto end = Clock::now() + 20s;
         got.find(first) == std::string::npos && Clock::now() < end;) {
      got += pty.Received();
      std::this_thread::sleep_for(5ms);
    }
  });
  EXPECT_EQ(Pulse(first.data(), static_cast<int>(first.size()), 0), 0);
  printer.join();
  pty.Fill();
  const std::string block(10240, 'b');
  test::HangGuard guard;  // before the write's own time-out of 22.5 s
  const int sent = Pulse(block.data(), static_cast<int>(block.size()), 0);
  EXPECT_TRUE(IsCancelResult(sent)) << sent;
  EXPECT_FALSE(guard.Pressed());
}

// A file that takes no more, for a while: the file size limit makes write()
// fail with EFBIG (SIGXFSZ ignored), as a full file system fails it with
// ENOSPC. The soft limit goes back to what it was.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    const rlimit limit{bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int);
};

// The capture file and a port redirected to a regular file, on a file
// system that takes the first 100 bytes of a send and then nothing: the
// stall limit ends the send with those bytes counted, as on /dev/full.
TEST_F(PortTargetTest, StallLimitCancelsAFileThatTakesNothing) {
  ScopedEnv stall("ZVXLAB_STALL_SECONDS", "1");
  const fs::path job = Dir() / "job.prn";
  test::WriteFileBytes(job, "");
  ScopedEnv lpt("ZVXLAB_LPT1", job.string());
  const std::string block(10240, 'b');
  for (const auto& [port, file] : {std::pair{0, Dir() / "PBuffi.txt"}, std::pair{1, job}}) {
    SCOPED_TRACE(port);
    ASSERT_EQ(OpenPort(port), 0);
    EXPECT_EQ(ZVX_ClearBuffer(), 0);
    {
      FileSizeLimit full(3 + 100);
      test::HangGuard guard;
      EXPECT_EQ(Pulse(block.data(), static_cast<int>(block.size()), 0), -100);
      EXPECT_FALSE(guard.Pressed());
    }
    EXPECT_EQ(ZVX_ClearBuffer(), -3047);  // the stall's Cancel: every later send fails
    ClosePort();
    EXPECT_EQ(test::ReadFileBytes(file), "N\r\n" + block.substr(0, 100));
  }
}

TEST_F(PortTargetTest, CancelEndsASerialWriteLongBeforeItsTimeOut) {
  Pty pty;
  pty.Fill();
  ScopedEnv com("ZVXLAB_COM1", pty.Name());
  ScopedEnv stall("ZVXLAB_STALL_SECONDS", "0");  // only the Cancel ends it
  ASSERT_EQ(OpenPort(4), 0);                     // 9600 baud: 10240 bytes time out after 22.5 s
  std::thread user([] {
    std::this_thread::sleep_for(300ms);
    RequestAbort();
  });
  const std::string block(10240, 'b');
  const auto start = Clock::now();
  const int sent = Pulse(block.data(), static_cast<int>(block.size()), 0);
  const auto took = Clock::now() - start;
  user.join();
  EXPECT_TRUE(IsCancelResult(sent)) << sent;
  EXPECT_LT(took, 10s);
}

// Two processes and one printer: the second open finds the port busy, as on
// Windows, and the log says why.
TEST_F(PortTargetTest, PortHeldByAnotherProcessIsBusy) {
  Pty pty;
  ScopedEnv com("ZVXLAB_COM1", pty.Name());
  ScopedEnv log("ZVXLAB_LOG", (Dir() / "log").string());
  for (int port : {4, 0}) {
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      const char opened = OpenPort(port) == 0 ? 'y' : 'n';
      (void)!::write(ready[1], &opened, 1);
      char go;
      (void)!::read(release[0], &go, 1);
      ClosePort();
      ::_exit(0);
    }
    char opened = 0;
    ASSERT_EQ(::read(ready[0], &opened, 1), 1);
    EXPECT_EQ(opened, 'y');
    EXPECT_EQ(OpenPort(port), -1001) << port;
    (void)!::write(release[1], "g", 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
    EXPECT_EQ(OpenPort(port), 0) << port;  // free again
    ClosePort();
  }
  const std::string logged = test::ReadFileBytes(Dir() / "log");
  EXPECT_NE(logged.find("OpenPort: " + pty.Name() + ": in use by another program\n"),
            std::string::npos)
      << logged;
  EXPECT_NE(logged.find("OpenPort: PBuffi.txt: in use by another program\n"), std::string::npos);
}

TEST_F(PortTargetTest, FailedOpenIsLoggedOnlyWhenAsked) {
  const std::string missing = (Dir() / "missing").string();
  ScopedEnv lpt("ZVXLAB_LPT1", missing);
  EXPECT_EQ(OpenPort(1), -1001);
  {
    ScopedEnv log("ZVXLAB_LOG", (Dir() / "log").string());
    EXPECT_EQ(OpenPort(1), -1001);
  }
  EXPECT_EQ(test::ReadFileBytes(Dir() / "log"),
            "OpenPort: " + missing + ": No such file or directory\n");
}

// Values that name no printer: OpenPort fails as for a missing port, and the
// log says why in one line.
TEST_F(PortTargetTest, BadTargetIsAPortThatCannotBeOpened) {
  const struct {
    const char* value;
    const char* why;
  } kCases[] = {
      {"ftp://printer", "unknown kind of port target"},
      {"tcp://", "no host"},
      {"socket://:9100", "no host"},
      {"tcp://127.0.0.1:0", "the port is not a number from 1 to 65535"},
      {"tcp://127.0.0.1:65536", "the port is not a number from 1 to 65535"},
      {"tcp://127.0.0.1:91OO", "the port is not a number from 1 to 65535"},
      {"tcp://[::1:9100", "no closing bracket after the IPv6 address"},
      {"tcp://[::1]x", "unexpected text after the host"},
      {"cups://", "not a CUPS queue name"},
      {"cups:../admin", "not a CUPS queue name"},
      {"cups://lab printer", "not a CUPS queue name"},
      {"usb://Zorvex", "no make and model in the USB address"},
      {"usb://Zorvex/M-4471?serial=", "an empty or broken serial number in the USB address"},
      {"usb://Zorvex/M%4", "a broken %-escape in the USB address"},
  };
  const fs::path log = Dir() / "log";
  ScopedEnv logging("ZVXLAB_LOG", log.string());
  for (const auto& c : kCases) {
    ScopedEnv target("ZVXLAB_COM3", c.value);
    EXPECT_EQ(OpenPort(6), -1001) << c.value;
    EXPECT_EQ(test::ReadFileBytes(log), std::string("OpenPort: ") + c.value + ": " + c.why + "\n");
    fs::remove(log);
  }
}

TEST_F(PortTargetTest, ProbeOfDevicesAndBadNumbers) {
  const std::string missing = (Dir() / "missing").string();
  ScopedEnv lpt("ZVXLAB_LPT1", missing);
  EXPECT_EQ(test::ProbeOf(1), (test::Probe{-1001, missing, "No such file or directory"}));
  ScopedEnv null("ZVXLAB_COM3", "/dev/null");
  EXPECT_EQ(test::ProbeOf(6), (test::Probe{0, "/dev/null", ""}));
  ScopedEnv bad("ZVXLAB_COM3", "ftp://x");
  EXPECT_EQ(test::ProbeOf(6), (test::Probe{-1001, "ftp://x", "unknown kind of port target"}));
  for (int port : {0, 7, -1}) EXPECT_EQ(test::ProbeOf(port).result, -1005);
}

TEST_F(PortTargetTest, OpenRetriesUntilThePortAppears) {
  const fs::path device = Dir() / "later";
  ScopedEnv lpt("ZVXLAB_LPT1", device.string());
  ScopedEnv retry("ZVXLAB_OPEN_RETRY_SECONDS", "60");
  std::thread plug([&] {
    std::this_thread::sleep_for(1s);
    // Meanwhile other calls go on and find no port open; an OpenPort makes one
    // plain attempt, with no prompt of its own.
    const int badNumber = OpenPort(7);
    const auto attempt = Clock::now();
    const int nested = OpenPort(1);
    const auto took = Clock::now() - attempt;
    const int clear = ZVX_ClearBuffer();
    test::WriteFileBytes(device, "");
    EXPECT_EQ(badNumber, -1005);
    EXPECT_EQ(nested, -1001);
    EXPECT_LT(took, 1500ms);
    EXPECT_EQ(clear, -3201);
  });
  const auto start = Clock::now();
  EXPECT_EQ(OpenPort(1), 0);
  plug.join();
  EXPECT_GE(Clock::now() - start, 2s);  // the attempt after the first two-second prompt
  ClosePort();

  // A port free for the plain attempt opens; the waiting call then finds a
  // connection open.
  fs::remove(device);
  std::thread other([] {
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(OpenPort(0), 0);
    EXPECT_EQ(ZVX_ClearBuffer(), 0);
  });
  EXPECT_EQ(OpenPort(1), -4000);
  other.join();
  EXPECT_TRUE(transport::IsPortOpen());
  ClosePort();
  EXPECT_SAME_BYTES(test::ReadFileBytes(Dir() / "PBuffi.txt"), "N\r\n");

  // Cancel during the retries is the prompt's Exit.
  std::thread user([] {
    std::this_thread::sleep_for(500ms);
    RequestAbort();
  });
  const auto again = Clock::now();
  EXPECT_EQ(OpenPort(1), -1001);
  user.join();
  EXPECT_LT(Clock::now() - again, 30s);
}

// The numbers of the environment: one too large for the clock (a deadline
// 9.3e9 s ahead would overflow) is taken as 366 days, so a stall limit that
// large cancels nothing and a retry that long waits for the port; one that is
// no whole number of seconds is refused for the default. Each says so in the log.
TEST_F(PortTargetTest, OutOfRangeNumbersAreClampedOrRefused) {
  const fs::path log = Dir() / "log";
  ScopedEnv logging("ZVXLAB_LOG", log.string());
  // Whether the log holds `line`; the log starts afresh.
  const auto logged = [&log](const std::string& line) {
    const std::string all = test::ReadFileBytes(log);
    fs::remove(log);
    return all.find(line + "\n") != std::string::npos;
  };
  const std::string clamped = ": more than 31622400 seconds (366 days); 31622400 used";
  const std::string file = test::PatternBytes(1 << 20, 'f');
  test::WriteFileBytes(Dir() / "job.prn", file);
  for (const std::string huge : {"9300000000", "99999999999999999999999"}) {
    SCOPED_TRACE(huge);
    ScopedEnv stall("ZVXLAB_STALL_SECONDS", huge);
    test::TcpListener printer(test::TcpListener::Mode::kSlow);  // about 0.6 s for the file
    ScopedEnv lpt("ZVXLAB_LPT1", "tcp://" + printer.Address());
    ASSERT_EQ(OpenPort(1), 0);
    EXPECT_EQ(OurSendFile("job.prn", 0), 0);
    ClosePort();
    EXPECT_TRUE(printer.Received() == file);
    EXPECT_TRUE(logged("ZVXLAB_STALL_SECONDS: " + huge + clamped));
  }

  const fs::path device = Dir() / "later";
  ScopedEnv lpt("ZVXLAB_LPT1", device.string());
  {
    ScopedEnv retry("ZVXLAB_OPEN_RETRY_SECONDS", "9300000000");
    std::thread plug([&] {
      std::this_thread::sleep_for(1s);
      test::WriteFileBytes(device, "");
    });
    EXPECT_EQ(OpenPort(1), 0);
    plug.join();
    ClosePort();
    EXPECT_TRUE(logged("ZVXLAB_OPEN_RETRY_SECONDS: 9300000000" + clamped));
  }
  fs::remove(device);
  for (const std::string bad : {"-5", "1.5", "ten", " 3"}) {
    SCOPED_TRACE(bad);
    ScopedEnv retry("ZVXLAB_OPEN_RETRY_SECONDS", bad);
    ScopedEnv stall("ZVXLAB_STALL_SECONDS", bad);
    EXPECT_EQ(OpenPort(1), -1001);  // no retries: the default, 0
    EXPECT_TRUE(
        logged("ZVXLAB_OPEN_RETRY_SECONDS: " + bad + ": not a whole number of seconds; 0 used"));
    EXPECT_EQ(OpenPort(0), 0);
    ClosePort();
    EXPECT_TRUE(
        logged("ZVXLAB_STALL_SECONDS: " + bad + ": not a whole number of seconds; 30 used"));
  }
}

}  // namespace
}  // namespace zvx
