// A mixed run (run by hand, not a test): the calls of mixed_calls.h, through
// the classic exports, into the capture file in the current directory
// (or the port ZVX_BENCH_PORT names, identity_port.h). Leaves "capture.bin"
// (the capture file's bytes) and "results.txt" (each call's result and the
// error register after it), so that two builds of the library can be
// compared byte for byte (bench/compare-capture.sh).
#include <cstdio>
#include <fstream>
#include <vector>

#include "identity_port.h"
#include "mixed_calls.h"
#include "zvxlab.h"

using namespace zvx::bench;

int main() {
  WriteMixedFiles();
  std::remove("PBuffi.txt");

  const int port = zvx::bench::IdentityPort();
  std::ofstream results("results.txt");
  results << "OpenPort " << OpenPort(port) << "\n";
  ClassicApi api;
  const std::vector<Call> calls = MixedCalls(api);
  for (const Call& c : calls) {
    const int result = c.run();
    results << c.what << " " << result << " " << GetErrState() << "\n";
  }
  ClosePort();
  results << "ClosePort " << GetErrState() << "\n";
  results << "job " << ReadFile("job.prn").size() << "\n";
  if (port != 0) {
    std::printf("%zu calls through port %d\n", calls.size(), port);
    return 0;
  }
  WriteFile("capture.bin", ReadFile("PBuffi.txt"));
  std::printf("%zu calls, %zu bytes captured\n", calls.size(), ReadFile("capture.bin").size());
  return 0;
}
