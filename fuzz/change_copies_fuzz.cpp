// ChangeCopies on arbitrary job contents and copy counts: after every call
// the job is either the original or exactly its rewrite, never missing or cut,
// and "PrnTmp" stays only where the markers were missing.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_args.h"
#include "fuzz_port.h"
#include "zvxlab.h"

namespace {

std::string Read(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) std::abort();  // the job went missing
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the rewrite must give, or nothing for a job without its markers.
bool Rewritten(const std::string& job, int copies, std::string* out) {
  if (job.compare(0, 8, "#BD##CP#") != 0 || job.size() < 8) return false;
  std::size_t end = 8;
  while (end < job.size() && job[end] >= '0' && job[end] <= '9') ++end;
  *out = "#BD##CP#" + std::to_string(copies) + job.substr(end);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zvx::fuzz::EnterScratchDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zvx::fuzz::KeepPortOpen();
  FuzzedDataProvider in(data, size);
  const int copies = in.ConsumeIntegral<int>();
  // Mostly a job with its markers, so that the rewrite itself is exercised.
  std::string job = in.ConsumeBool() ? "#BD##CP#" : "";
  job += in.ConsumeRemainingBytesAsString();
  {
    std::ofstream out("job.prn", std::ios::binary | std::ios::trunc);
    out.write(job.data(), static_cast<std::streamsize>(job.size()));
  }
  const int result = ChangeCopies("job.prn", copies);
  const std::string after = Read("job.prn");
  std::string expected;
  const bool markers = Rewritten(job, copies, &expected);
  struct stat st {};
  const bool temporaryLeft = ::lstat("PrnTmp", &st) == 0;
  if (result == 0) {
    if (!markers || after != expected || temporaryLeft) std::abort();
  } else {
    if (after != job) std::abort();
    if (markers || (result != -1100 && result != -1101)) std::abort();
    ::unlink("PrnTmp");
  }
  return 0;
}
