// ChangeCopies: the copy count of stored job files rewritten, every other
// byte kept, and at every failure the job left whole at its path.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>

#include "fault/fault.h"
#include "jobfile/markers.h"
#include "support/bytes.h"
#include "support/capture.h"
#include "support/same_bytes.h"
#include "transport/connection.h"
#include "transport/send.h"
#include "zvxlab.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zvx {
namespace {

namespace fs = std::filesystem;
using os::FaultInjector;
using os::Op;
using test::PatternBytes;
using test::ReadFileBytes;
using test::WriteFileBytes;

constexpr int kBlock = 10240;

TEST(MarkerTest, ClassifiesTheJobMarkers) {
  struct Row {
    const char* text;
    int number;
  };
  const Row rows[] = {{"#BD#", 1},  {"#ED#", 2},  {"#XA#", 6},  {"qp", 7},   {"#CP#", 8},
                      {"#CO#", 15}, {"ql", 16},   {"\t ", 100}, {"#bd#", 0}, {"#BD", 0},
                      {"qpqp", 0},  {"\t \t", 0}, {"", 0}};
  for (const Row& row : rows) EXPECT_EQ(jobfile::ClassifyMarker(row.text), row.number) << row.text;
}

class ChangeCopiesTest : public test::CaptureTest {
 protected:
  // Runs ChangeCopies on a job holding `content`; returns the result.
  int Change(const std::string& content, int copies) {
    WriteFileBytes("job.prn", content);
    return ChangeCopies("job.prn", copies);
  }
};

TEST_F(ChangeCopiesTest, ReplacesTheCountAndKeepsEveryOtherByte) {
  const std::string big = PatternBytes(3 * kBlock + 7);
  struct Row {
    std::string before;
    int copies;
    std::string after;
  };
  const Row rows[] = {
      {"#BD##CP#", 3, "#BD##CP#3"},
      {"#BD##CP#12", 0, "#BD##CP#0"},
      {"#BD##CP#100\r\nA", 5, "#BD##CP#5\r\nA"},
      {"#BD##CP#5\r\nA", 100, "#BD##CP#100\r\nA"},
      {"#BD##CP#XYZ", 7, "#BD##CP#7XYZ"},
      {"#BD##CP#1", -2, "#BD##CP#-2"},
      {"#BD##CP#0042", INT_MIN, "#BD##CP#-2147483648"},
      {std::string("#BD##CP#9\0#CP#8", 15), 11, std::string("#BD##CP#11\0#CP#8", 16)},
      {"#BD##CP#1\n" + big, 25, "#BD##CP#25\n" + big},
  };
  transport::Record(7);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.after.substr(0, 20));
    EXPECT_EQ(Change(row.before, row.copies), 0);
    EXPECT_SAME_BYTES(ReadFileBytes("job.prn"), row.after);
    EXPECT_FALSE(fs::exists("PrnTmp"));
    EXPECT_EQ(transport::Conn().sendLength, 0);
  }
  EXPECT_EQ(GetErrState(), 7);
  EXPECT_SAME_BYTES(Sent(), "");
}

// A tail longer than several copy blocks is kept byte for byte: copied by the
// system, or where it has no such copy through the copy buffer, or without
// memory for that through the connection's buffer.
TEST_F(ChangeCopiesTest, ALongTailHoweverItIsCopied) {
  const std::string tail = PatternBytes(600 * 1024 + 13);
  struct Row {
    const char* how;
    bool systemCopy;
    bool memory;
  };
  for (const Row row : {Row{"system", true, true}, Row{"buffer", false, true},
                        Row{"connection's buffer", false, false}}) {
    SCOPED_TRACE(row.how);
    FaultInjector faults;
    if (!row.systemCopy) faults.InjectAlways(Op::kCopyFileRest);
    if (!row.memory) faults.Inject(Op::kAlloc, 1);
    EXPECT_EQ(Change("#BD##CP#1\n" + tail, 2), 0);
    EXPECT_SAME_BYTES(ReadFileBytes("job.prn"), "#BD##CP#2\n" + tail);
    EXPECT_EQ(faults.Calls(Op::kCopyFileRest), 1);
    EXPECT_EQ(faults.LiveBlocks(), 0);
  }
}

// Without its markers the job stays; "PrnTmp" is left holding what was
// written before the test failed.
TEST_F(ChangeCopiesTest, MissingMarkers) {
  struct Row {
    std::string job;
    int code;
    std::string temp;
  };
  const Row rows[] = {
      {"", -1100, ""},
      {"#BD", -1100, ""},
      {std::string("#BD\0#CP#1", 9), -1100, ""},
      {"#ED##CP#1", -1100, ""},
      {"#BD#", -1101, "#BD#"},
      {"#BD##CP", -1101, "#BD#"},
      {"#BD##CQ#1", -1101, "#BD#"},
      {std::string("#BD#qp\0\0003", 9), -1101, "#BD#"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.job);
    EXPECT_EQ(Change(row.job, 3), row.code);
    EXPECT_SAME_BYTES(ReadFileBytes("job.prn"), row.job);
    ASSERT_TRUE(fs::is_regular_file("PrnTmp"));
    EXPECT_SAME_BYTES(ReadFileBytes("PrnTmp"), row.temp);
  }
}

TEST_F(ChangeCopiesTest, JobOrTemporaryThatCannotBeOpened) {
  fs::create_directory("folder");
  const std::string longPath(300, 'p');
  for (const char* path : {"missing.prn", "folder", longPath.c_str(), "PBuffi.txt",
                           static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(path ? path : "(null)");
    EXPECT_EQ(ChangeCopies(path, 1), -2222);
  }
  EXPECT_FALSE(fs::exists("PrnTmp"));
  // A job named like the temporary file is not emptied by creating it.
  WriteFileBytes("PrnTmp", "#BD##CP#1");
  EXPECT_EQ(ChangeCopies("PrnTmp", 2), -2223);
  EXPECT_SAME_BYTES(ReadFileBytes("PrnTmp"), "#BD##CP#1");
  fs::remove("PrnTmp");
  fs::create_directory("PrnTmp");
  EXPECT_EQ(Change("#BD##CP#1", 2), -2223);
  EXPECT_SAME_BYTES(ReadFileBytes("job.prn"), "#BD##CP#1");
  EXPECT_SAME_BYTES(Sent(), "");
}

class ChangeCopiesClosedTest : public test::TempDirTest {};

TEST_F(ChangeCopiesClosedTest, NeedsAnOpenPort) {
  WriteFileBytes("job.prn", "#BD##CP#1");
  const int before = GetErrState();
  EXPECT_EQ(ChangeCopies("job.prn", 2), -1099);
  EXPECT_EQ(GetErrState(), before);
  EXPECT_SAME_BYTES(ReadFileBytes("job.prn"), "#BD##CP#1");
  EXPECT_FALSE(fs::exists("PrnTmp"));
}

// What stands under "PrnTmp" (a file of someone's, or a hard link to one) is
// replaced by a new file, never written through.
TEST_F(ChangeCopiesTest, NeverWritesThroughWhatStandsUnderPrnTmp) {
  const struct {
    const char* what;
    void (*plant)(const fs::path& victim);
  } plants[] = {
    {"hard link", [](const fs::path& v) { fs::create_hard_link(v, "PrnTmp"); }},
#if !defined(_WIN32)
    {"symbolic link", [](const fs::path& v) { fs::create_symlink(v, "PrnTmp"); }},
    {"dangling symbolic link", [](const fs::path&) { fs::create_symlink("nowhere", "PrnTmp"); }},
#endif
  };
  for (const auto& p : plants) {
    SCOPED_TRACE(p.what);
    WriteFileBytes("victim.txt", "keep me");
    p.plant("victim.txt");
    EXPECT_EQ(Change("#BD##CP#1;rest", 2), 0);
    EXPECT_SAME_BYTES(ReadFileBytes("job.prn"), "#BD##CP#2;rest");
    EXPECT_SAME_BYTES(ReadFileBytes("victim.txt"), "keep me");
    EXPECT_FALSE(fs::exists(fs::symlink_status("PrnTmp")));
  }
}

// A read-only job stays as it is (rewriting it would make it writable).
TEST_F(ChangeCopiesTest, AReadOnlyJobIsRefused) {
  WriteFileBytes("job.prn", "#BD##CP#1;rest");
  fs::permissions("job.prn",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const fs::perms before = fs::status("job.prn").permissions();
  EXPECT_EQ(ChangeCopies("job.prn", 2), -2226);
  EXPECT_SAME_BYTES(ReadFileBytes("job.prn"), "#BD##CP#1;rest");
  EXPECT_EQ(fs::status("job.prn").permissions(), before);
  EXPECT_FALSE(fs::exists("PrnTmp"));
  fs::permissions("job.prn", fs::perms::owner_write, fs::perm_options::add);
}

#if !defined(_WIN32)
TEST_F(ChangeCopiesTest, TheJobKeepsItsModeAndOwner) {
  for (const mode_t mode : {0600, 0640, 0604, 0755, 02770}) {
    SCOPED_TRACE(mode);
    WriteFileBytes("job.prn", "#BD##CP#1;rest");
    ASSERT_EQ(::chmod("job.prn", mode), 0);
    EXPECT_EQ(ChangeCopies("job.prn", 2), 0);
    struct stat st {};
    ASSERT_EQ(::stat("job.prn", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_SAME_BYTES(ReadFileBytes("job.prn"), "#BD##CP#2;rest");
  }
  if (::geteuid() != 0) return;  // only the superuser may give a file away
  ASSERT_EQ(::chown("job.prn", 1234, 4321), 0);
  EXPECT_EQ(ChangeCopies("job.prn", 3), 0);
  struct stat st {};
  ASSERT_EQ(::stat("job.prn", &st), 0);
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 4321u);
}

// A symbolic link given as the job is replaced by the rewritten job, with the
// mode of the file it named; that file (a shared template, say) stays as it was.
TEST_F(ChangeCopiesTest, ALinkGivenAsTheJobIsReplacedAndTheFileItNamedKept) {
  fs::create_directories("jobs");
  fs::create_directories("links");
  const struct {
    const char* link;
    const char* target;  // as written in the link
  } rows[] = {{"job.lnk", "jobs/job.prn"}, {"links/job.lnk", "../jobs/job.prn"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.link);
    WriteFileBytes("jobs/job.prn", "#BD##CP#1;rest");
    ASSERT_EQ(::chmod("jobs/job.prn", 0640), 0);
    fs::create_symlink(row.target, row.link);
    EXPECT_EQ(ChangeCopies(row.link, 9), 0);
    EXPECT_FALSE(fs::is_symlink(row.link));
    EXPECT_SAME_BYTES(ReadFileBytes(row.link), "#BD##CP#9;rest");
    EXPECT_SAME_BYTES(ReadFileBytes("jobs/job.prn"), "#BD##CP#1;rest");
    struct stat st {};
    ASSERT_EQ(::stat(row.link, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_FALSE(fs::exists("PrnTmp"));
    fs::remove(row.link);
  }
}

// "PrnTmp" in the current directory cannot be renamed onto another file
// system: the new job is copied beside the old one under a new name of its
// own, then renamed over it, never leaving it missing; whatever stood under
// the classic fallback name stays.
TEST_F(ChangeCopiesTest, JobOnAnotherFileSystem) {
  const fs::path other = "/dev/shm";
  struct stat here {
  }, there{};
  if (::stat(".", &here) != 0 || ::stat(other.c_str(), &there) != 0 ||
      here.st_dev == there.st_dev) {
    GTEST_SKIP() << "no second file system";
  }
  const fs::path dir = other / ("zvx-jobs-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path job = dir / "job.prn";
  const fs::path fallback = dir / "job.prn.zvxtmp";
  const fs::path victim = dir / "victim.txt";
  const std::string rest = PatternBytes(kBlock + 1);
  const struct {
    const char* what;
    void (*plant)(const fs::path& victim, const fs::path& at);
  } plants[] = {
      {"nothing", [](const fs::path&, const fs::path&) {}},
      {"a file", [](const fs::path&, const fs::path& at) { WriteFileBytes(at, "mine"); }},
      {"a link", [](const fs::path& v, const fs::path& at) { fs::create_symlink(v, at); }},
      {"a hard link", [](const fs::path& v, const fs::path& at) { fs::create_hard_link(v, at); }},
  };
  for (const auto& p : plants) {
    SCOPED_TRACE(p.what);
    WriteFileBytes(job, "#BD##CP#1;" + rest);
    ASSERT_EQ(::chmod(job.c_str(), 0640), 0);
    WriteFileBytes(victim, "keep me");
    p.plant(victim, fallback);
    const auto planted = fs::exists(fs::symlink_status(fallback))
                             ? std::optional(ReadFileBytes(fallback))
                             : std::nullopt;
    EXPECT_EQ(ChangeCopies(job.c_str(), 64), 0);
    EXPECT_SAME_BYTES(ReadFileBytes(job), "#BD##CP#64;" + rest);
    EXPECT_FALSE(fs::is_symlink(job));
    struct stat st {};
    ASSERT_EQ(::stat(job.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_SAME_BYTES(ReadFileBytes(victim), "keep me");
    if (planted) {
      EXPECT_SAME_BYTES(ReadFileBytes(fallback), *planted);
    }
    EXPECT_FALSE(fs::exists("PrnTmp"));
    EXPECT_FALSE(test::LeftBehind(dir, {"job.prn", "job.prn.zvxtmp", "victim.txt"}));
    fs::remove(fallback);
  }
  fs::remove_all(dir);
}
#else
// "PrnTmp" here, the job on another file system (/dev/shm on the hosts the
// tests run on): the rewrite is copied over the job, also where the rename's
// failure names no reason.
TEST_F(ChangeCopiesTest, JobOnAnotherFileSystem) {
  const std::string job = "Z:\\dev\\shm\\zvx-job-" + std::to_string(::GetCurrentProcessId());
  const std::string rest = PatternBytes(kBlock + 1);
  WriteFileBytes(job, "#BD##CP#1;" + rest);
  if (!fs::exists(job)) GTEST_SKIP() << "no second file system";
  EXPECT_EQ(ChangeCopies(job.c_str(), 64), 0);
  EXPECT_SAME_BYTES(ReadFileBytes(job), "#BD##CP#64;" + rest);
  EXPECT_FALSE(fs::exists("PrnTmp"));
  fs::remove(job);
}
#endif

// A failure at any step leaves the job or its complete rewrite at the path,
// never neither, and no file open.
TEST_F(ChangeCopiesTest, FailureAtEachStepKeepsTheJobWhole) {
  const std::string rest = PatternBytes(2 * kBlock + 5);
  const std::string before = "#BD##CP#42" + rest;
  const std::string after = "#BD##CP#7" + rest;
  // Once as the system copies the tail, once through the buffer (the
  // system's copy refused), so that the tail's reads and writes fail too.
  for (const bool systemCopy : {true, false}) {
    SCOPED_TRACE(systemCopy ? "system copy" : "buffered copy");
    auto refuseSystemCopy = [systemCopy](FaultInjector& faults) {
      if (!systemCopy) faults.InjectAlways(Op::kCopyFileRest);
    };
    int reads = 0;
    int writes = 0;
    {
      FaultInjector faults;
      refuseSystemCopy(faults);
      ASSERT_EQ(Change(before, 7), 0);
      EXPECT_SAME_BYTES(ReadFileBytes("job.prn"), after);
      reads = faults.Calls(Op::kReadFile);
      writes = faults.Calls(Op::kWriteFileSync);
    }
    struct Step {
      Op op;
      int calls;
      int code;
    };
    const Step steps[] = {{Op::kReadFile, reads, -2224},
                          {Op::kWriteFileSync, writes, -2225},
                          {Op::kFlushFile, 1, -2225},
                          {Op::kReplaceFile, 1, -2226}};
    for (const Step& step : steps) {
      for (int nth = 1; nth <= step.calls; ++nth) {
        SCOPED_TRACE(std::to_string(static_cast<int>(step.op)) + " call " + std::to_string(nth));
        WriteFileBytes("job.prn", before);
        FaultInjector faults;
        refuseSystemCopy(faults);
        faults.Inject(step.op, nth);
        EXPECT_EQ(ChangeCopies("job.prn", 7), step.code);
        EXPECT_SAME_BYTES(ReadFileBytes("job.prn"), before);
        EXPECT_FALSE(fs::exists("PrnTmp"));
        EXPECT_EQ(faults.LiveHandles(), 0);
      }
    }
  }
}

}  // namespace
}  // namespace zvx
