// The last failure in words (GetErrDetail): each reason a port does not open
// names the target and the system's reason, as the failure log does; a
// connection that ends mid-job says how many bytes went out; a file that
// cannot be read or written names the file; a newer failure without a reason
// of its own gives its code's text; the text is copied out by the buffer
// rules of the other Linux exports and never torn while another thread
// records.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <regex>
#include <string>
#include <thread>

#include "fault/fault.h"
#include "support/capture.h"
#include "support/posix/env.h"
#include "support/posix/hang_guard.h"
#include "support/posix/tcp_listener.h"
#include "support/text_call.h"
#include "zvxlab.h"
#include "zvxlab_codes.h"

namespace zvx {
namespace {

using test::ScopedEnv;
using test::TcpListener;

std::string Detail() {
  const int size = GetErrDetail(nullptr, 0);
  std::string text(static_cast<std::size_t>(size), '\0');
  EXPECT_EQ(GetErrDetail(text.data(), size), size);
  EXPECT_EQ(text.back(), '\0');
  text.pop_back();
  return text;
}

class ErrDetailTest : public test::TempDirTest {
 protected:
  std::string Logged() const { return test::ReadFileBytes(Dir() / "log"); }
  ScopedEnv log_{"ZVXLAB_LOG", (Dir() / "log").string()};
};

// Each cause of a port that does not open: OpenPort gives -1001 and leaves the
// register alone; the detail is the target and the reason, and the failure
// log has the same words.
TEST_F(ErrDetailTest, EveryOpenFailureSaysWhatWasTriedAndWhy) {
  TcpListener closed;
  closed.Close();
  const std::string held = (Dir() / "held").string();
  test::WriteFileBytes(held, "");
  // The lock belongs to an open of its own, as another program's would.
  const int holder = ::open(held.c_str(), O_WRONLY);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  const std::string missing = (Dir() / "no-such-device").string();
  const struct {
    std::string target;
    std::string detail;
  } rows[] = {
      {"tcp://" + closed.Address(), "tcp://" + closed.Address() + ": Connection refused"},
      {"tpc://x", "tpc://x: unknown kind of port target"},
      {missing, missing + ": No such file or directory"},
      {held, held + ": in use by another program"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.target);
    ScopedEnv target("ZVXLAB_LPT1", row.target);
    ::truncate((Dir() / "log").c_str(), 0);
    EXPECT_EQ(OpenPort(1), ZVX_E_OPEN_GAVE_UP);
    EXPECT_EQ(GetErrState(), 0);
    EXPECT_EQ(Detail(), row.detail);
    EXPECT_EQ(Logged(), "OpenPort: " + row.detail + "\n");
  }
  ::close(holder);
}

// A printer that resets or closes the connection part-way through a file:
// the send fails at once (no stall limit to wait for) and the detail gives
// the reason and the bytes of the file that went out.
TEST_F(ErrDetailTest, ConnectionEndedMidJobCountsTheBytesSent) {
  ScopedEnv stall("ZVXLAB_STALL_SECONDS", "0");
  constexpr std::size_t kFileSize = 4 << 20;
  test::WriteFileBytes(Dir() / "job.prn", std::string(kFileSize, 'x'));
  for (const TcpListener::Mode mode : {TcpListener::Mode::kReset, TcpListener::Mode::kClose}) {
    SCOPED_TRACE(mode == TcpListener::Mode::kReset ? "reset" : "close");
    TcpListener printer(mode, 100000);
    const std::string value = "tcp://" + printer.Address();
    ScopedEnv target("ZVXLAB_LPT1", value);
    ASSERT_EQ(OpenPort(1), 0);
    {
      test::HangGuard guard;
      EXPECT_EQ(OurSendFile("job.prn", 0), ZVX_E_CONNECTION_CLOSED);
      EXPECT_FALSE(guard.Pressed());
    }
    const std::regex ended(value +
                           ": (Connection reset by peer|Broken pipe) \\(after ([0-9]+) bytes\\)");
    const std::string detail = Detail();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(detail, m, ended)) << detail;
    const auto sent = std::stoull(m[2]);
    EXPECT_GE(sent, 100000u);
    EXPECT_LT(sent, kFileSize);
    // A later send on the dead connection put nothing out.
    EXPECT_EQ(ZVX_ClearBuffer(), ZVX_E_CLEAR_BUFFER_SEND);
    const std::string later = Detail();
    ASSERT_TRUE(std::regex_match(later, m, ended)) << later;
    EXPECT_EQ(m[2], "0");
    ClosePort();
  }
}

// The file functions name the file and the reason, in the detail and the log;
// OurSendFile and ChangeCopies leave the register as it was, the download
// records its code.
TEST_F(ErrDetailTest, FileThatCannotBeOpenedIsNamed) {
  ASSERT_EQ(OpenPort(0), 0);
  const struct {
    const char* what;
    int (*call)(const char* path);
    int code;
    int registerAfter;
  } rows[] = {
      {"OurSendFile", [](const char* p) { return OurSendFile(p, 0); }, ZVX_E_FILE_NOT_OPENED, 0},
      {"ChangeCopies", [](const char* p) { return ChangeCopies(p, 2); }, ZVX_E_FILE_NOT_OPENED, 0},
      {"ZVX_PcxGraphicsDownload", [](const char* p) { return ZVX_PcxGraphicsDownload("g", p); },
       ZVX_E_PCX_DOWNLOAD_FILE_NOT_OPENED, ZVX_E_PCX_DOWNLOAD_FILE_NOT_OPENED},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ::truncate((Dir() / "log").c_str(), 0);
    EXPECT_EQ(row.call("missing.prn"), row.code);
    EXPECT_EQ(GetErrState(), row.registerAfter);
    EXPECT_EQ(Detail(), "missing.prn: No such file or directory");
    EXPECT_EQ(Logged(), std::string(row.what) + ": missing.prn: No such file or directory\n");
  }
  ClosePort();
}

TEST_F(ErrDetailTest, TrueTypeTemporaryFileThatCannotBeMadeIsNamed) {
  ASSERT_EQ(OpenPort(0), 0);
  os::FaultInjector faults;
  faults.Inject(os::Op::kOpenFile, 1, {.err = os::kErrAccessDenied});
  EXPECT_EQ(test::DrawText({}), ZVX_E_PCX_FILE_NOT_CREATED);
  const std::string pattern = Dir().string() + "/zv[0-9a-z]{4}\\.pcx: Permission denied";
  EXPECT_TRUE(std::regex_match(Detail(), std::regex(pattern))) << Detail();
  EXPECT_TRUE(std::regex_match(Logged(), std::regex("ZVX_DrawTextTrueTypeW: " + pattern + "\n")))
      << Logged();
  ClosePort();
}

// The detail goes with the failure it was noted for: a later failure without
// a reason of its own gives its code's text, a success the text of 0.
TEST_F(ErrDetailTest, NewerFailureWithoutReasonGivesItsCodesText) {
  ScopedEnv target("ZVXLAB_LPT1", "tpc://x");
  EXPECT_EQ(OpenPort(1), ZVX_E_OPEN_GAVE_UP);
  EXPECT_EQ(OpenPort(9), ZVX_E_BAD_PORT_NUMBER);
  EXPECT_EQ(Detail(), zvx_result_text(ZVX_E_BAD_PORT_NUMBER));
  ASSERT_EQ(OpenPort(0), 0);
  EXPECT_EQ(Detail(), "success");
  EXPECT_EQ(ZVX_DrawText(0, 0, 9, '1', 1, 1, 'N', "x"), ZVX_E_DRAW_TEXT_INVALID);
  EXPECT_EQ(Detail(), zvx_result_text(ZVX_E_DRAW_TEXT_INVALID));
  ClosePort();
  EXPECT_EQ(Detail(), zvx_result_text(ZVX_E_PORT_CLOSED));
}

TEST_F(ErrDetailTest, TextIsCutToTheBufferAndAlwaysEnded) {
  ScopedEnv target("ZVXLAB_LPT1", "tpc://x");
  EXPECT_EQ(OpenPort(1), ZVX_E_OPEN_GAVE_UP);
  const std::string whole = "tpc://x: unknown kind of port target";
  const int needed = static_cast<int>(whole.size()) + 1;
  EXPECT_EQ(GetErrDetail(nullptr, 100), needed);
  char buf[16];
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(GetErrDetail(buf, 0), needed);
  EXPECT_EQ(GetErrDetail(buf, -1), needed);
  EXPECT_EQ(buf[0], '#');  // nothing written
  EXPECT_EQ(GetErrDetail(buf, 1), needed);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(GetErrDetail(buf, sizeof buf), needed);
  EXPECT_EQ(std::string(buf), whole.substr(0, sizeof buf - 1));
}

// A reader on another thread, without the library's lock, sees one whole
// text or the other while failures of two targets are recorded in turn.
TEST_F(ErrDetailTest, ReaderNeverSeesATornText) {
  const std::string a = "tpc://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa: unknown kind of port target";
  const std::string b = "zzz://b: unknown kind of port target";
  auto failWith = [&a](int i) {
    ScopedEnv target("ZVXLAB_LPT1", i % 2 ? "zzz://b" : a.substr(0, a.find(':', 4)));
    EXPECT_EQ(OpenPort(1), ZVX_E_OPEN_GAVE_UP);
  };
  failWith(0);
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  std::thread reader([&] {
    char buf[256];
    while (!done.load()) {
      GetErrDetail(buf, sizeof buf);
      const std::string seen = buf;
      if (seen != a && seen != b) bad.fetch_add(1);
    }
  });
  for (int i = 1; i < 2000; ++i) failWith(i);
  done.store(true);
  reader.join();
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
}  // namespace zvx
