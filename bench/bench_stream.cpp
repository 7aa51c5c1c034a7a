// Benchmark of the streaming exports (run by hand, not a test): OurSendFile
// and ZVX_PcxGraphicsDownload of one file into the capture file, against
// `dd bs=10240` of the same file, and ChangeCopies of it against `cp`. Each is
// run three times and the best time is kept; the peak resident memory is
// shown after each, to see that it stays flat whatever the file's size.
// On Linux also OurSendFile to a TCP listener on 127.0.0.1 against a loop in
// this process sending the same file to it in blocks of 10240 bytes (and
// socat, as a script would send it) and, when CUPS_SERVER names a CUPS
// server, a job on a raw queue made there against `lp -o raw` of the same
// file.
//   bench_stream [MiB]   (default 64)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.h"
#include "zvxlab.h"

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>

#include "bench_listener.h"
#endif

namespace {

namespace fs = std::filesystem;
using zvx::bench::Clock;
using zvx::bench::PeakKiB;

constexpr std::size_t kBlock = 10240;

// Best wall time of `runs` runs of `run`, in seconds; false when a run
// failed. `before` and `after` run around each, untimed.
bool Best(
    const std::function<bool()>& run, double* seconds,
    const std::function<bool()>& before = [] { return true; },
    const std::function<void()>& after = [] {}, int runs = 3) {
  *seconds = 1e30;
  for (int i = 0; i < runs; ++i) {
    if (!before()) return false;
    const auto start = Clock::now();
    const bool ok = run();
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    after();
    if (!ok) return false;
    if (s < *seconds) *seconds = s;
  }
  return true;
}

// A job file of `bytes` bytes: "#BD##CP#1" and a line end, then varied bytes.
void MakeJob(const char* path, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  const std::string head = "#BD##CP#1\r\n";
  out << head;
  std::vector<char> block(kBlock);
  unsigned v = 1;
  for (std::size_t done = head.size(); done < bytes;) {
    for (char& c : block) c = static_cast<char>((v = v * 1103515245u + 12345u) >> 23);
    const std::size_t n = std::min(block.size(), bytes - done);
    out.write(block.data(), static_cast<std::streamsize>(n));
    done += n;
  }
}

// Copies `from` to `to` in blocks of 10240 bytes (the plain loop, where no dd
// is at hand).
bool PlainCopy(const char* from, const char* to) {
  std::FILE* in = std::fopen(from, "rb");
  std::FILE* out = std::fopen(to, "wb");
  bool ok = in && out;
  if (ok) {
    std::setvbuf(in, nullptr, _IONBF, 0);
    std::setvbuf(out, nullptr, _IONBF, 0);
    std::vector<char> buf(kBlock);
    for (std::size_t n; ok && (n = std::fread(buf.data(), 1, buf.size(), in)) > 0;) {
      ok = std::fwrite(buf.data(), 1, n, out) == n;
    }
  }
  if (in) std::fclose(in);
  if (out) std::fclose(out);
  return ok;
}

// An export timed into a freshly emptied capture file (opening and closing
// the port untimed).
bool IntoCapture(const std::function<int()>& call, double* seconds) {
  return Best([&call] { return call() == 0; }, seconds, [] { return OpenPort(0) == 0; },
              [] { ClosePort(); });
}

void Report(const char* what, double seconds, std::size_t bytes, double reference) {
  const double mibs = bytes / seconds / (1 << 20);
  std::printf("%-34s %8.3f s %9.1f MiB/s", what, seconds, mibs);
  if (reference > 0) std::printf("   %.2f of the reference", reference / seconds);
  std::printf("   peak RSS %ld KiB\n", PeakKiB());
}

#if !defined(_WIN32)
// A local connection moves 64 MiB in tens of milliseconds: more runs, so
// that the best of them is not one another program slowed down.
constexpr int kNetworkRuns = 9;

// A socket connected to `printer`, or -1.
int Connect(const zvx::bench::CountingListener& printer) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const std::string address = printer.Address();
  a.sin_port = htons(static_cast<std::uint16_t>(std::stoi(address.substr(address.find(':') + 1))));
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The plain send loop: job.bin read in blocks of 10240 bytes, each written
// whole to the connected socket `fd`, which is closed at the end.
bool SendLoop(int fd) {
  const int in = ::open("job.bin", O_RDONLY | O_CLOEXEC);
  bool ok = in >= 0;
  std::vector<char> buf(kBlock);
  for (ssize_t n; ok && (n = ::read(in, buf.data(), buf.size())) > 0;) {
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t sent =
          ::send(fd, buf.data() + done, static_cast<std::size_t>(n - done), MSG_NOSIGNAL);
      ok = sent > 0;
      done += sent;
    }
  }
  if (in >= 0) ::close(in);
  ::close(fd);
  return ok;
}

// OurSendFile to tcp:// of a listener against the plain send loop in this
// process and socat sending the same file to it, each timed until the
// listener has every byte (the connection made untimed, except socat's).
bool TcpSends(std::size_t bytes) {
  zvx::bench::CountingListener printer;
  const std::string address = printer.Address();
  std::uint64_t expected = 0;
  int fd = -1;
  double loop = 0;
  if (!Best(
          [&] {
            expected += bytes;
            return SendLoop(fd) && printer.WaitFor(expected);
          },
          &loop, [&] { return (fd = Connect(printer)) >= 0; }, [] {}, kNetworkRuns)) {
    std::printf("the plain send loop failed\n");
    return false;
  }
  Report("plain send loop to a TCP listener", loop, bytes, 0);
  double ref = 0;
  const std::string socat = "socat -u FILE:job.bin TCP:" + address;
  if (!Best(
          [&] {
            expected += bytes;
            return std::system(socat.c_str()) == 0 && printer.WaitFor(expected);
          },
          &ref, [] { return true; }, [] {}, kNetworkRuns)) {
    std::printf("socat failed (is it installed?)\n");
    return false;
  }
  Report("socat to the TCP listener", ref, bytes, loop);
  ::setenv("ZVXLAB_LPT1", ("tcp://" + address).c_str(), 1);
  double t = 0;
  const bool ok = Best(
      [&] {
        expected += bytes;
        const bool sent = OurSendFile("job.bin", 0) == 0;
        ClosePort();
        return sent && printer.WaitFor(expected);
      },
      &t, [] { return OpenPort(1) == 0; }, [] {}, kNetworkRuns);
  if (!ok) return false;
  Report("OurSendFile to the TCP listener", t, bytes, loop);
  Report("OurSendFile vs socat", t, bytes, ref);
  std::printf("ratio (OurSendFile to TCP time / send loop time): %.2f (target <= 1.1)\n", t / loop);
  return true;
}

// A job on a raw queue of the CUPS server of CUPS_SERVER (made for the run,
// printing to a listener) through cups:// against `lp -o raw`, each timed
// until the job is spooled; the printer's copy is waited for untimed.
bool CupsSends(std::size_t bytes) {
  zvx::bench::CountingListener printer;
  const std::string add =
      "lpadmin -p zvxbench -E -v socket://" + printer.Address() + " 2>/dev/null";
  if (std::system(add.c_str()) != 0) {
    std::printf("lpadmin failed: no CUPS job timed\n");
    return false;
  }
  std::uint64_t expected = 0;
  const auto delivered = [&] {
    expected += bytes;
    printer.WaitFor(expected);
  };
  double ref = 0;
  bool ok = Best([] { return std::system("lp -d zvxbench -o raw job.bin >/dev/null") == 0; }, &ref,
                 [] { return true; }, delivered);
  if (ok) Report("lp -o raw (until spooled)", ref, bytes, 0);
  ::setenv("ZVXLAB_LPT1", "cups://zvxbench", 1);
  double t = 0;
  ok = ok && Best(
                 [] {
                   const bool sent = OurSendFile("job.bin", 0) == 0;
                   ClosePort();
                   return sent;
                 },
                 &t, [] { return OpenPort(1) == 0; }, delivered);
  if (ok) Report("OurSendFile to cups:// (until spooled)", t, bytes, ref);
  return std::system("lpadmin -x zvxbench") == 0 && ok;
}
#endif

}  // namespace

int main(int argc, char** argv) {
  const std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 64;
  const std::size_t bytes = mib << 20;
  const fs::path dir = fs::temp_directory_path() / "zvx-bench-stream";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::current_path(dir);
  MakeJob("job.bin", bytes);
  std::printf("file of %zu MiB; peak RSS before %ld KiB\n", mib, PeakKiB());

  double ref = 0;
#if defined(_WIN32)
  const char* refName = "plain 10240-byte copy loop";
  if (!Best([] { return PlainCopy("job.bin", "ref.out"); }, &ref)) return 1;
#else
  const char* refName = "dd bs=10240";
  if (!Best([] { return std::system("dd if=job.bin of=ref.out bs=10240 status=none") == 0; },
            &ref)) {
    return 1;
  }
#endif
  Report(refName, ref, bytes, 0);
  double plain = 0;
  if (!Best([] { return PlainCopy("job.bin", "plain.out"); }, &plain)) return 1;
  Report("plain 10240-byte copy loop", plain, bytes, ref);

  double t = 0;
  if (!IntoCapture([] { return OurSendFile("job.bin", 0); }, &t)) return 1;
  Report("OurSendFile", t, bytes, ref);
  if (fs::file_size("PBuffi.txt") != bytes) return 1;
  if (!IntoCapture([] { return ZVX_PcxGraphicsDownload("job", "job.bin"); }, &t)) return 1;
  Report("ZVX_PcxGraphicsDownload", t, bytes, ref);

  double cp = 0;
#if defined(_WIN32)
  const char* cpName = "copy_file";
  if (!Best([] { return fs::copy_file("job.bin", "cp.out"); }, &cp,
            [] { return fs::remove("cp.out") || !fs::exists("cp.out"); })) {
    return 1;
  }
#else
  const char* cpName = "cp";
  if (!Best([] { return std::system("cp job.bin cp.out") == 0; }, &cp)) return 1;
#endif
  Report(cpName, cp, bytes, 0);
  // ChangeCopies flushes the new job to the disk before it replaces the old
  // one; this is the copy made as durable.
  double cpSync = 0;
#if defined(_WIN32)
  const char* cpSyncName = "copy_file, then FlushFileBuffers of the copy";
  const auto durableCopy = [] {
    if (!fs::copy_file("job.bin", "cp.out")) return false;
    HANDLE h = CreateFileA("cp.out", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    const bool flushed = h != INVALID_HANDLE_VALUE && FlushFileBuffers(h);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return flushed;
  };
  if (!Best(durableCopy, &cpSync, [] { return fs::remove("cp.out") || !fs::exists("cp.out"); })) {
    return 1;
  }
#else
  const char* cpSyncName = "cp, then sync of the copy";
  if (!Best([] { return std::system("cp job.bin cp.out && sync cp.out") == 0; }, &cpSync)) {
    return 1;
  }
#endif
  Report(cpSyncName, cpSync, bytes, 0);
  if (OpenPort(0) != 0) return 1;
  int copies = 1;
  const bool ok =
      Best([&copies] { return ChangeCopies("job.bin", copies++ % 2 ? 5 : 1) == 0; }, &t);
  ClosePort();
  if (!ok) return 1;
  Report("ChangeCopies (flushed to disk)", t, bytes, cp);
  Report("ChangeCopies vs the durable copy", t, bytes, cpSync);

#if !defined(_WIN32)
  if (!TcpSends(bytes)) return 1;
  if (std::getenv("CUPS_SERVER") && !CupsSends(bytes)) return 1;
#endif

  fs::current_path(fs::temp_directory_path());
  fs::remove_all(dir);
  return 0;
}
