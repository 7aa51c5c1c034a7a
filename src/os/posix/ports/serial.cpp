// Serial line settings as termios settings of the port.
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "os/posix/kernel/objects.h"
#include "os/posix/ports/port.h"
#include "os/posix/posix_api.h"

namespace zvx::os::posix {

namespace {

// Translates Windows-style DCB settings to termios and back for ports that count as serial lines.
// Every exported call first resolves its handle through Line and answers kErrInvalidFunction when
// that gives null. Settings then go one of two ways: a terminal's are read from and written to its
// descriptor, while a kept line only stores them in Port::line. Time-outs are stored in the Port
// in both cases, and WriteFile takes its time budget from them.
struct BaudRow {
  std::uint32_t baud;
  speed_t speed;
};
constexpr BaudRow kBauds[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

bool SpeedOf(std::uint32_t baud, speed_t* out) {
  for (const BaudRow& r : kBauds) {
    if (r.baud == baud) return *out = r.speed, true;
  }
  return false;
}

// Gives 0 for a speed outside the table. SpeedOf has no row for 0, so SetCommState refuses a DCB
// that carries it.
std::uint32_t BaudOf(speed_t speed) {
  for (const BaudRow& r : kBauds) {
    if (r.speed == speed) return r.baud;
  }
  return 0;
}

// A port with line settings: a terminal, or a serial port name whose target
// keeps them (Port::keepsLine).
Port* Line(Handle h) {
  auto* f = FromHandle<FileObject>(h);
  if (!f || !f->port) return nullptr;
  Port* p = f->port.get();
  return p->keepsLine || p->target->Type() == TargetType::kTerminal ? p : nullptr;
}

// The descriptor of a port's terminal, -1 when its line is kept.
int Terminal(const Port* p) {
  return p->target->Type() == TargetType::kTerminal ? p->target->Descriptor() : -1;
}

// The settings of a line that was never set: 9600 baud, 8N1.
Dcb FreshLine() {
  Dcb dcb{};
  dcb.DCBlength = sizeof(Dcb);
  dcb.BaudRate = 9600;
  dcb.fBinary = 1;
  dcb.ByteSize = 8;
  return dcb;
}

// DTR and RTS as the DCB asks, where the device has modem lines.
void SetModemLines(int fd, const Dcb& dcb) {
  // Each line lands in exactly one of the two masks: any control value but disable, handshake
  // included, raises it.
  int set = 0;
  int clear = 0;
  (dcb.fDtrControl == kDtrControlDisable ? clear : set) |= TIOCM_DTR;
  (dcb.fRtsControl == kRtsControlDisable ? clear : set) |= TIOCM_RTS;
  ::ioctl(fd, TIOCMBIS, &set);  // a pseudo-terminal has none; that is fine
  ::ioctl(fd, TIOCMBIC, &clear);
}

}  // namespace

// kErrInvalidFunction: not a serial line.
Err SetupComm(Handle h, std::uint32_t, std::uint32_t) {
  return Line(h) ? kErrSuccess : kErrInvalidFunction;
}

Err GetCommState(Handle h, Dcb* dcb) {
  Port* p = Line(h);
  if (!p) return kErrInvalidFunction;
  const int fd = Terminal(p);
  if (fd < 0) {
    *dcb = p->line.DCBlength ? p->line : FreshLine();
    return kErrSuccess;
  }
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return ErrnoToErr(errno);
  *dcb = Dcb{};
  dcb->DCBlength = sizeof(Dcb);
  dcb->BaudRate = BaudOf(cfgetospeed(&t));
  dcb->fBinary = 1;
  dcb->fParity = (t.c_cflag & PARENB) ? 1 : 0;
  dcb->fOutxCtsFlow = (t.c_cflag & CRTSCTS) ? 1 : 0;
  // Reported as fixed values, not read from the device's modem lines.
  dcb->fDtrControl = 1;  // DTR_CONTROL_ENABLE
  dcb->fRtsControl = (t.c_cflag & CRTSCTS) ? kRtsControlHandshake : 1;
  dcb->fOutX = (t.c_iflag & IXON) ? 1 : 0;
  dcb->fInX = (t.c_iflag & IXOFF) ? 1 : 0;
  switch (t.c_cflag & CSIZE) {
    case CS5:
      dcb->ByteSize = 5;
      break;
    case CS6:
      dcb->ByteSize = 6;
      break;
    case CS7:
      dcb->ByteSize = 7;
      break;
    default:
      dcb->ByteSize = 8;
  }
  // 0 is no parity, 1 odd, 2 even; PARODD means something only while PARENB is set.
  dcb->Parity = !(t.c_cflag & PARENB) ? 0 : (t.c_cflag & PARODD) ? 1 : 2;
  dcb->StopBits = (t.c_cflag & CSTOPB) ? 2 : 0;
  dcb->XonChar = static_cast<char>(t.c_cc[VSTART]);
  dcb->XoffChar = static_cast<char>(t.c_cc[VSTOP]);
  // These limits have no termios counterpart, and SetCommState does not apply them to a terminal.
  dcb->XonLim = 2048;
  dcb->XoffLim = 512;
  return kErrSuccess;
}

Err SetCommState(Handle h, const Dcb* dcb) {
  Port* p = Line(h);
  if (!p) return kErrInvalidFunction;
  speed_t speed;
  // Checked before anything is stored or applied, so a refused DCB leaves the line as it was.
  if (!SpeedOf(dcb->BaudRate, &speed)) return kErrInvalidParameter;
  if (dcb->ByteSize < 5 || dcb->ByteSize > 8 || dcb->Parity > 2 || dcb->StopBits == 1) {
    return kErrInvalidParameter;
  }
  const int fd = Terminal(p);
  if (fd < 0) {
    p->line = *dcb;
    return kErrSuccess;
  }
  termios t{};
  if (::tcgetattr(fd, &t) != 0) return ErrnoToErr(errno);
  // Must come before the size and parity bits, since it sets CS8 and clears PARENB itself. Raw
  // mode lets binary data through without newline translation or echo.
  cfmakeraw(&t);
  static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
  t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  // ByteSize was limited to 5..8 above, so the index stays in 0..3: 7 picks kSizes[2], CS7. CLOCAL
  // makes the line ignore carrier detect.
  t.c_cflag |= kSizes[dcb->ByteSize - 5] | CREAD | CLOCAL;
  if (dcb->Parity != 0) t.c_cflag |= PARENB | (dcb->Parity == 1 ? PARODD : 0);
  if (dcb->StopBits == 2) t.c_cflag |= CSTOPB;
  if (dcb->fOutxCtsFlow || dcb->fRtsControl == kRtsControlHandshake) t.c_cflag |= CRTSCTS;
  t.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (dcb->fOutX) t.c_iflag |= IXON;
  if (dcb->fInX) t.c_iflag |= IXOFF;
  t.c_cc[VSTART] = static_cast<cc_t>(dcb->XonChar);
  t.c_cc[VSTOP] = static_cast<cc_t>(dcb->XoffChar);
  cfsetispeed(&t, speed);
  cfsetospeed(&t, speed);
  if (::tcsetattr(fd, TCSANOW, &t) != 0) return ErrnoToErr(errno);
  // tcsetattr succeeds when any one of the changes was made, so the speed is read back to see that
  // the device took it.
  termios check{};
  if (::tcgetattr(fd, &check) != 0 || cfgetospeed(&check) != speed) return kErrInvalidParameter;
  SetModemLines(fd, *dcb);
  return kErrSuccess;
}

Err GetCommTimeouts(Handle h, CommTimeouts* t) {
  const Port* p = Line(h);
  if (!p) return kErrInvalidFunction;
  *t = p->timeouts;
  return kErrSuccess;
}

Err SetCommTimeouts(Handle h, const CommTimeouts* t) {
  Port* p = Line(h);
  if (!p) return kErrInvalidFunction;
  p->timeouts = *t;
  // Switches WriteBudgetMs from the device default to these values. By default 1000 bytes get 2 *
  // 1000 + 2000 = 4000 ms; once set, a zero multiplier and constant mean no limit.
  p->timeoutsSet = true;
  return kErrSuccess;
}

Err ClearCommError(Handle h) { return Line(h) ? kErrSuccess : kErrInvalidFunction; }

}  // namespace zvx::os::posix
