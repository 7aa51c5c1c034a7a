// The port an identity run (mixed_run, truetype_identity) sends through: 0,
// the capture file, unless ZVX_BENCH_PORT names another (1 to 6, redirected
// as usual, e.g. ZVXLAB_LPT1=tcp://127.0.0.1:9100 or the path of a FIFO).
// Through another port whoever reads it keeps the bytes: the run then leaves
// no capture.bin of its own.
#pragma once

#include <cstdlib>

namespace zvx::bench {

inline int IdentityPort() {
  const char* port = std::getenv("ZVX_BENCH_PORT");
  return port && *port ? std::atoi(port) : 0;
}

}  // namespace zvx::bench
