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
#include "subcommands.h"
#include "zvxlab.h"

namespace zvx::tool {

namespace {

namespace fs = std::filesystem;

// ChangeCopies on the open port, then ClosePort: the failure in words,
// taken before the close records a code of its own, or "" when it worked.
std::string RewriteAndClose(const fs::path& job, int copies) {
  const int r = ChangeCopies(job.c_str(), copies);
  std::string failure = r == 0 ? "" : FailureText(r);
  ClosePort();
  return failure;
}

// ChangeCopies borrows an open connection and writes its temporary file in
// the current directory. Without --port, the connection is the capture file
// of a scratch directory beside the job (so the rewrite replaces the job on
// its own file system); the scratch directory goes afterwards. The failure in
// words, or "".
std::string ChangeCopiesOf(const fs::path& job, int copies, int port) {
  if (port >= 0) {
    if (const int r = OpenPort(port); r != 0) return FailureText(r);
    return RewriteAndClose(job, copies);
  }
  std::string scratch = (job.parent_path() / ".zvxlab-copies-XXXXXX").string();
  if (!::mkdtemp(scratch.data())) {
    return CodeMeaning(ZVX_E_TEMP_FILE_NOT_CREATED) + " \u2014 " + scratch + ": " +
           std::strerror(errno);
  }
  const fs::path previous = fs::current_path();
  fs::current_path(scratch);
  const int r = OpenPort(0);
  std::string failure = r == 0 ? RewriteAndClose(job, copies) : FailureText(r);
  std::error_code ec;
  fs::current_path(previous, ec);
  fs::remove_all(scratch, ec);
  return failure;
}

}  // namespace

void AddCopies(CLI::App& app, int& status) {
  auto job = std::make_shared<std::string>();
  auto copies = std::make_shared<int>(1);
  auto port = std::make_shared<int>(-1);
  CLI::App* sub = app.add_subcommand("copies", "Put a new copy count into a stored job file");
  sub->add_option("JOB", *job, "The job file (\"#BD#\", \"#CP#\", the count)")->required();
  sub->add_option("N", *copies, "The new copy count")->required();
  sub->add_option("--port", *port, "Open this port (0-6) for the rewrite instead of a scratch one")
      ->check(CLI::Range(0, 6));
  sub->callback([job, copies, port, &status] {
    std::error_code ec;
    const fs::path path = fs::absolute(*job, ec);
    const std::string failure = ChangeCopiesOf(ec ? fs::path(*job) : path, *copies, *port);
    if (!failure.empty()) {
      std::fprintf(stderr, "zvxlab copies: %s: %s\n", job->c_str(), failure.c_str());
      status = 1;
    }
  });
}

}  // namespace zvx::tool
