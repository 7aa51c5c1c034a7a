"""Ctrl-C during a long send: a Python program sends a large file to a
printer that reads slowly (a listener on 127.0.0.1), gets SIGINT, and the
send ends at once with KeyboardInterrupt, well before the file's end."""
import os
import signal
import socket
import subprocess
import sys
import textwrap
import threading
import time

FILE_SIZE = 50 << 20

CHILD = textwrap.dedent("""
    import sys, zvxlab
    zvxlab.open_port(1)
    print("open", flush=True)
    try:
        zvxlab.send_file(sys.argv[1])
    except KeyboardInterrupt:
        print("interrupted", zvxlab.get_err_state(), flush=True)
        sys.exit(130)
    print("sent all", flush=True)
""")


class SlowPrinter:
    """Accepts one connection and reads it in small pieces, slowly, counting the bytes."""

    def __init__(self):
        self.server = socket.socket()
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(1)
        self.received = 0
        self.first = threading.Event()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        conn, _ = self.server.accept()
        with conn:
            while True:
                data = conn.recv(4096)
                if not data:
                    return
                self.received += len(data)
                self.first.set()
                time.sleep(0.01)

    @property
    def target(self):
        return "tcp://127.0.0.1:%d" % self.server.getsockname()[1]


def test_ctrl_c_cancels_a_long_send(tmp_path):
    job = tmp_path / "job.prn"
    with open(job, "wb") as f:
        f.truncate(FILE_SIZE)
    printer = SlowPrinter()
    child = subprocess.Popen([sys.executable, "-c", CHILD, str(job)],
                             env=dict(os.environ, ZVXLAB_LPT1=printer.target),
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "open\n"
        assert printer.first.wait(30), "the send never began"
        time.sleep(1)
        child.send_signal(signal.SIGINT)
        # A send that ignored Ctrl-C would take minutes at this printer's pace.
        out, err = child.communicate(timeout=60)
    finally:
        child.kill()
        printer.server.close()
    assert child.returncode == 130, (out, err)
    code = int(out.split()[1])
    # The send ended with the bytes it got out counted (minus that count, capped).
    assert code < 0 and printer.received < FILE_SIZE // 2
