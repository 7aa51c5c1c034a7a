// Named pipes on Windows: OurSendFile streams a job served through a pipe
// (opening one never waits there), to its end when the server closes it;
// character devices stay refused, and so do the calls that need a length or
// a rename of what they read.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>

#include "support/bytes.h"
#include "support/capture.h"
#include "support/same_bytes.h"
#include "transport/send.h"
#include "zvxlab.h"

namespace zvx {
namespace {

// One instance of a pipe that serves `bytes` to the first client, in pieces
// smaller than a block as a server producing the job would, and then closes
// its end (the end of the job for the reader).
class PipeServer {
 public:
  PipeServer(const std::string& name, std::string bytes) : name_(name), bytes_(std::move(bytes)) {
    HANDLE pipe = ::CreateNamedPipeA(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                     1, 4096, 4096, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) return;
    thread_ = std::thread([this, pipe] {
      if (::ConnectNamedPipe(pipe, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED) {
        for (std::size_t at = 0; at < bytes_.size();) {
          const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes_.size() - at, 3000));
          DWORD n = 0;
          if (!::WriteFile(pipe, bytes_.data() + at, piece, &n, nullptr)) break;
          at += n;
        }
        ::FlushFileBuffers(pipe);  // until the reader has taken everything
      }
      ::CloseHandle(pipe);
    });
  }
  ~PipeServer() {
    // A server still waiting for its client is let go by one that comes and leaves.
    HANDLE client =
        ::CreateFileA(name_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (client != INVALID_HANDLE_VALUE) ::CloseHandle(client);
    if (thread_.joinable()) thread_.join();
  }
  PipeServer(const PipeServer&) = delete;
  PipeServer& operator=(const PipeServer&) = delete;
  bool Ready() const { return thread_.joinable(); }

 private:
  std::string name_;
  std::string bytes_;
  std::thread thread_;
};

class PipeSendTest : public test::CaptureTest {
 protected:
  std::string PipeName() const {
    return "\\\\.\\pipe\\zvx-send-" + std::to_string(::GetCurrentProcessId());
  }
};

TEST_F(PipeSendTest, AJobServedThroughAPipeGoesOutWhole) {
  const std::string job = test::PatternBytes(3 * 10240 + 17);
  PipeServer server(PipeName(), job);
  ASSERT_TRUE(server.Ready());
  EXPECT_EQ(OurSendFile(PipeName().c_str(), 0), 0);
  EXPECT_SAME_BYTES(Sent(), job);
}

TEST_F(PipeSendTest, NoServerAndDevicesAreRefusedAtOnce) {
  transport::Record(7);
  for (const std::string& path : {PipeName(), std::string("NUL"), std::string("CON")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(OurSendFile(path.c_str(), 0), -2222);
  }
  EXPECT_EQ(GetErrState(), 7);
  EXPECT_SAME_BYTES(Sent(), "");
}

// The download announces the file's length and ChangeCopies renames over
// what it read: neither takes a pipe.
TEST_F(PipeSendTest, DownloadAndChangeCopiesStillRefuseAPipe) {
  struct Row {
    const char* what;
    int (*call)(const char* path);
    int refused;
  };
  const Row rows[] = {
      {"download", [](const char* p) { return ZVX_PcxGraphicsDownload("G", p); }, -3036},
      {"ChangeCopies", [](const char* p) { return ChangeCopies(p, 2); }, -2222},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PipeServer server(PipeName(), "#BD##CP#1;");
    ASSERT_TRUE(server.Ready());
    EXPECT_EQ(row.call(PipeName().c_str()), row.refused);
  }
  EXPECT_SAME_BYTES(Sent(), "");
}

}  // namespace
}  // namespace zvx
