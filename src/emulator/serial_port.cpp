// A printer on a serial line: a pseudo-terminal whose slave the caller
// opens (ZVXLAB_COM1=PATH). The emulator holds the slave open itself, so
// that the line stays up while callers come and go; the whole run is one
// connection, as a line has no connections. With a baud rate the printer
// takes bytes no faster than the line would carry them (10 bits a byte).
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "emulator/port.h"

namespace zvx::emulator {

namespace {

constexpr long long kChunk = 4096;

// The termios speed constant for `baud`, B0 when there is none.
speed_t Speed(long long baud) {
  struct Rate {
    long long baud;
    speed_t speed;
  };
  static constexpr Rate kRates[] = {
      {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},
      {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},
      {230400, B230400}, {460800, B460800}, {921600, B921600},
  };
  for (const Rate& r : kRates)
    if (r.baud == baud) return r.speed;
  return B0;
}

class SerialPort final : public Port {
 public:
  SerialPort(int master, int slave, std::string path, long long baud, const Faults& faults)
      : master_(master), slave_(slave), path_(std::move(path)), baud_(baud), faults_(faults) {}
  ~SerialPort() override {
    ::close(slave_);
    ::close(master_);  // the last of the pseudo-terminal: its node goes
  }

  PrinterStatus Status() const override {
    PrinterStatus s;
    s.kind = "serial";
    s.address = path_;
    s.faults = Describe(faults_);
    return s;
  }

  void Run(Printer& printer, Emulator& model) override {
    printer.Open("the serial line " + path_);
    Intake intake(faults_, baud_ / 10, Clock::now());
    intake.Took(0, Clock::now());
    if (intake.Stalled()) TellStall(printer, model, intake, false);
    std::vector<std::uint8_t> buffer(kChunk);
    while (!Stopping()) {
      const auto now = Clock::now();
      const Intake::Gate gate = intake.Allow(kChunk, model.Paused(printer.Number()), now);
      if (intake.TakeResumed()) TellStall(printer, model, intake, true);
      pollfd fds[] = {{WakeFd(), POLLIN, 0},
                      {master_, static_cast<short>(gate.bytes > 0 ? POLLIN : 0), 0}};
      if (::poll(fds, 2, PollTimeout(gate.wake, now)) < 0 && errno != EINTR) break;
      if (fds[0].revents) Drain();
      if (gate.bytes <= 0 || !(fds[1].revents & POLLIN)) continue;
      const ssize_t n = ::read(master_, buffer.data(), static_cast<std::size_t>(gate.bytes));
      if (n <= 0) continue;  // EAGAIN, EINTR; the held slave keeps EIO away
      printer.Feed({buffer.data(), static_cast<std::size_t>(n)});
      const bool wasStalled = intake.Stalled();
      intake.Took(n, Clock::now());
      if (!wasStalled && intake.Stalled()) TellStall(printer, model, intake, false);
    }
    printer.Close("the line closed as the emulator ended");
  }

 private:
  const int master_;
  const int slave_;
  const std::string path_;
  const long long baud_;
  const Faults faults_;
};

}  // namespace

std::unique_ptr<Port> MakeSerialPort(long long baud, const Faults& faults, std::string* error) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char path[PATH_MAX] = "";
  int slave = -1;
  if (master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0 &&
      ::ptsname_r(master, path, sizeof path) == 0) {
    slave = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC);
  }
  termios t{};
  if (slave < 0 || ::tcgetattr(slave, &t) != 0) {
    *error = std::string("cannot make a pseudo-terminal: ") + std::strerror(errno);
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
    return nullptr;
  }
  ::cfmakeraw(&t);
  if (const speed_t s = Speed(baud); s != B0) ::cfsetspeed(&t, s);
  ::tcsetattr(slave, TCSANOW, &t);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  return std::make_unique<SerialPort>(master, slave, path, baud, faults);
}

}  // namespace zvx::emulator
