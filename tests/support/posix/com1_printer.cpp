/*
 * Plays the printer on COM1 with a pseudo-terminal whose slave path goes into ZVXLAB_COM1 for the
 * lifetime of the object. Line reads the settings through the slave descriptor, Received the data
 * from the master side.
 */
#include "support/com1_printer.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "support/posix/pty.h"

namespace zvx::test {

namespace {

int BaudOf(speed_t s) {
  struct Row {
    speed_t speed;
    int baud;
  };
  constexpr Row kRows[] = {{B9600, 9600}, {B19200, 19200}, {B38400, 38400}, {B115200, 115200}};
  for (const Row& r : kRows) {
    if (r.speed == s) return r.baud;
  }
  // A speed outside the table shows as -1 in Line's text.
  return -1;
}

}  // namespace

struct Com1Printer::Impl {
  Pty pty;
};

Com1Printer::Com1Printer() : impl_(std::make_unique<Impl>()) {
  ::setenv("ZVXLAB_COM1", impl_->pty.Name().c_str(), 1);
}

Com1Printer::~Com1Printer() { ::unsetenv("ZVXLAB_COM1"); }

bool Com1Printer::Available() const { return !impl_->pty.Name().empty(); }

std::string Com1Printer::Line() const {
  termios t{};
  if (::tcgetattr(impl_->pty.Slave(), &t) != 0) return "tcgetattr failed";
  char text[160];
  // Indexed by the two CSIZE bits of Linux shifted down: CS8 is 0x30, so index 3 gives 8.
  const int bits[] = {5, 6, 7, 8};
  std::snprintf(text, sizeof text,
                "speed=%d csize=%d parenb=%d cstopb=%d crtscts=%d ixon=%d opost=%d icanon=%d "
                "echo=%d\n",
                BaudOf(cfgetospeed(&t)), bits[(t.c_cflag & CSIZE) >> 4], (t.c_cflag & PARENB) != 0,
                (t.c_cflag & CSTOPB) != 0, (t.c_cflag & CRTSCTS) != 0, (t.c_iflag & IXON) != 0,
                (t.c_oflag & OPOST) != 0, (t.c_lflag & ICANON) != 0, (t.c_lflag & ECHO) != 0);
  return text;
}

std::string Com1Printer::Received(std::size_t n) {
  std::string got;
  // Every round counts, even one that brought data, so the sleeps add up to about three seconds at
  // most.
  for (int idle = 0; got.size() < n && idle < 300; ++idle) {
    got += impl_->pty.Received();
    if (got.size() < n) ::usleep(10000);
  }
  return got;
}

}  // namespace zvx::test
