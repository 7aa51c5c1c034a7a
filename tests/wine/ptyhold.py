#!/usr/bin/env python3
"""ptyhold.py LINK RXFILE TERMIOSFILE

Makes a pseudo-terminal, points LINK at its slave and keeps the master open.
Everything the slave side writes is appended to RXFILE; the line settings, as
the master sees them, are kept current in TERMIOSFILE (one line of key=value).
While a file RXFILE.hold exists nothing is read: a printer that takes no data.
"""
import os
import pty
import select
import signal
import sys
import termios
import time

link, rx_path, termios_path = sys.argv[1:4]

SPEEDS = {getattr(termios, n): int(n[1:]) for n in dir(termios)
          if n.startswith("B") and n[1:].isdigit()}
SIZES = {termios.CS5: 5, termios.CS6: 6, termios.CS7: 7, termios.CS8: 8}


def describe(fd):
    iflag, oflag, cflag, lflag, _, ospeed, _ = termios.tcgetattr(fd)
    fields = [
        ("speed", SPEEDS.get(ospeed, -1)),
        ("csize", SIZES[cflag & termios.CSIZE]),
        ("parenb", int(bool(cflag & termios.PARENB))),
        ("cstopb", int(bool(cflag & termios.CSTOPB))),
        ("crtscts", int(bool(cflag & termios.CRTSCTS))),
        ("ixon", int(bool(iflag & termios.IXON))),
        ("opost", int(bool(oflag & termios.OPOST))),
        ("icanon", int(bool(lflag & termios.ICANON))),
        ("echo", int(bool(lflag & termios.ECHO))),
    ]
    return " ".join(f"{k}={v}" for k, v in fields) + "\n"


def publish(text):
    tmp = termios_path + ".tmp"
    with open(tmp, "w") as f:
        f.write(text)
    os.replace(tmp, termios_path)


master, slave = pty.openpty()
name = os.ttyname(slave)
os.close(slave)
if os.path.lexists(link):
    os.unlink(link)
os.symlink(name, link)
signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))

last = None
with open(rx_path, "ab", buffering=0) as rx:
    while True:
        now = describe(master)
        if now != last:
            publish(now)
            last = now
        if os.path.exists(rx_path + ".hold"):
            time.sleep(0.05)
            continue
        if select.select([master], [], [], 0.05)[0]:
            try:
                rx.write(os.read(master, 65536))
            except OSError:  # EIO while nobody has the slave open
                time.sleep(0.05)
