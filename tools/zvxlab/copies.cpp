// zvxlab copies JOB N: puts the copy count N into a stored job file.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "code_meaning.h"
#include "port_choice.h"
#include "read_job.h"
#include "subcommands.h"
#include "zvxlab.h"

namespace zvx::tool {

namespace {

namespace fs = std::filesystem;

// A failed rewrite: the library's code and the failure in words (code 0:
// the rewrite worked).
struct Failure {
  int code = 0;
  std::string text;
};

Failure Failed(int code) { return {code, code == 0 ? "" : FailureText(code)}; }

// ChangeCopies on the open port, then ClosePort: the failure taken before
// the close records a code of its own.
Failure RewriteAndClose(const fs::path& job, int copies) {
  Failure failure = Failed(ChangeCopies(job.c_str(), copies));
  ClosePort();
  return failure;
}

// ChangeCopies borrows an open connection and writes its temporary file in
// the current directory. Without --port, the connection is the capture file
// of a scratch directory beside the job (so the rewrite replaces the job on
// its own file system); the scratch directory goes afterwards.
Failure ChangeCopiesOf(const fs::path& job, int copies, int port) {
  if (port >= 0) {
    if (const int r = OpenPort(port); r != 0) return Failed(r);
    return RewriteAndClose(job, copies);
  }
  std::string scratch = (job.parent_path() / ".zvxlab-copies-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) {
    return {ZVX_E_TEMP_FILE_NOT_CREATED, CodeMeaning(ZVX_E_TEMP_FILE_NOT_CREATED) + " \u2014 " +
                                             scratch + ": " + std::strerror(errno)};
  }
  const fs::path previous = fs::current_path();
  fs::current_path(scratch);
  const int r = OpenPort(0);
  Failure failure = r == 0 ? RewriteAndClose(job, copies) : Failed(r);
  std::error_code ec;
  fs::current_path(previous, ec);
  fs::remove_all(scratch, ec);
  return failure;
}

// A job that cannot be read or is no stored job, as against a failed rewrite.
bool IsUnreadableJob(int code) {
  return code == ZVX_E_FILE_NOT_OPENED || code == ZVX_E_TOO_LONG_OR_NO_JOB_MARKER ||
         code == ZVX_E_NO_COPIES_MARKER;
}

}  // namespace

void AddCopies(CLI::App& app, int& status) {
  auto job = std::make_shared<std::string>();
  auto copies = std::make_shared<int>(1);
  auto port = std::make_shared<int>(-1);
  CLI::App* sub = app.add_subcommand("copies", "Put a new copy count into a stored job file");
  sub->add_option("JOB", *job, "The job file (\"#BD#\", \"#CP#\", the count)")->required();
  sub->add_option("N", *copies, "The new copy count")->required();
  sub->add_option("--port", *port,
                  "Open this port (0-6, or capture, lpt1-lpt3, com1-com3) for the rewrite instead "
                  "of a scratch one")
      ->type_name("N|NAME")
      ->transform(PortName());
  sub->callback([job, copies, port, &status] {
    std::error_code ec;
    const fs::path path = fs::absolute(*job, ec);
    const Failure failure = ChangeCopiesOf(ec ? fs::path(*job) : path, *copies, *port);
    if (failure.code != 0) {
      std::fprintf(stderr, "zvxlab copies: %s: %s\n", job->c_str(), failure.text.c_str());
      status = IsUnreadableJob(failure.code) ? kUnreadable : 1;
    }
  });
}

}  // namespace zvx::tool
