"""Labels in memory and printer objects (libzvx): a label holds the bytes a
connection sends for the same calls, and a printer delivers them to a real
listener on 127.0.0.1, or fails with the target and the reason."""
import os
import signal
import socket
import threading
import time

import pytest

import zvxlab

# The sample label's calls, a raw block, a file and a refused call: (method, args, kwargs).
CALLS = [
    ("clear_buffer", (), {}),
    ("set_label_height", (400, 24), {}),
    ("set_print_speed", (4,), {}),
    ("define_counter", (0, 6, "L", "+1", "Serial"), {}),
    ("draw_text", (30, 20), {"font": 3, "text": "ZORVEX Logistics"}),
    ("draw_barcode", (34, 70), {"barcode_type": "1", "narrow": 2, "wide": 4, "height": 80, "readable": "B",
                                "data": "PKG-000123"}),
    ("draw_pdf417", (520, 70), {"max_width": 240, "max_height": 160, "security": 0, "row_height": 6,
                                "data": "ZORVEX|PKG-000123"}),
    ("draw_rectangle", (), {"x1": 10, "y1": 10, "thickness": 4, "x2": 810, "y2": 380}),
    ("pulse", (b"\x00raw\r\n",), {}),
    ("send_file", ("job.prn",), {}),
    ("set_print_speed", (99,), {}),  # refused by both, with the same code
    ("print_label", (), {"sets": 1}),
]


@pytest.fixture
def here(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "job.prn").write_bytes(b"FROM A FILE\r\n")
    return tmp_path


def run(target, calls):
    results = []
    for method, args, kwargs in calls:
        try:
            results.append(getattr(target, method)(*args, **kwargs))
        except zvxlab.ZvxError as e:
            results.append(e.code)
    return results


def test_a_label_holds_the_bytes_a_connection_sends_for_the_same_calls(here):
    label = zvxlab.Label()
    label_results = run(label, CALLS)
    with zvxlab.connect(0) as port:
        port_results = run(port, CALLS)
    assert label_results == port_results and zvxlab.ZVX_E_SET_PRINT_SPEED_INVALID in label_results
    assert label.data == port.sent_bytes() and b"FROM A FILE" in label.data
    if os.environ.get("ZVXPREVIEW_LIBRARY"):  # the preview's checks read the label's bytes
        assert zvxlab.check(label.data)["findings"] is not None
    label.clear()
    assert label.data == b"" and len(label) == 0
    # A refused call raises and appends nothing; check=False gives its code.
    with pytest.raises(zvxlab.ZvxError) as refused:
        label.draw_text(1, 2, font=3, text="x\ry")
    assert refused.value.function == "zvx_label_draw_text" and label.data == b""
    assert label.set_print_speed(99, check=False) == zvxlab.ZVX_E_SET_PRINT_SPEED_INVALID


class Listener:
    """A printer on 127.0.0.1: reads one connection to its end (or, with
    close_after, closes it after that many bytes; with read False, never reads)."""

    def __init__(self, close_after=None, read=True):
        self.server = socket.create_server(("127.0.0.1", 0))
        self.received = bytearray()
        self.done = threading.Event()
        self.close_after, self.read = close_after, read
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        conn, _ = self.server.accept()
        with conn:
            while self.read:
                data = conn.recv(65536)
                if not data:
                    break
                self.received += data
                if self.close_after is not None and len(self.received) >= self.close_after:
                    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
                    break
            else:
                self.done.wait(60)
        self.done.set()

    @property
    def target(self):
        return "tcp://127.0.0.1:%d" % self.server.getsockname()[1]


def test_a_printer_delivers_labels_bytes_and_files_with_progress(here):
    label = zvxlab.Label()
    run(label, CALLS)
    listener = Listener()
    seen = []
    with zvxlab.Printer(listener.target, write_timeout_ms=5000, progress=lambda sent, total: seen.append(
            (sent, total))) as printer:
        printer.send(label)
        printer.send_data(bytearray(b"RAW\r\n"))
        printer.send_file(here / "job.prn")
    assert listener.done.wait(30)
    assert bytes(listener.received) == label.data + b"RAW\r\nFROM A FILE\r\n"
    assert (len(label.data), len(label.data)) in seen
    with pytest.raises(zvxlab.ZvxInputError):
        printer.send_data(b"after close")


def test_an_open_failure_gives_the_target_and_the_reason():
    free = socket.create_server(("127.0.0.1", 0))
    port = free.getsockname()[1]
    free.close()  # nothing listens there now
    with pytest.raises(zvxlab.ZvxError) as refused:
        zvxlab.Printer("tcp://127.0.0.1:%d" % port)
    assert refused.value.code < 0 and refused.value.function == "zvx_printer_open"
    assert "127.0.0.1:%d" % port in refused.value.detail and "refused" in refused.value.detail.lower()


def test_a_peer_that_closes_fails_the_send(here):
    listener = Listener(close_after=1)
    with zvxlab.Printer(listener.target, write_timeout_ms=2000, stall_seconds=2) as printer:
        with pytest.raises(zvxlab.ZvxError) as failed:
            for _ in range(200):  # until the reset reaches the sender
                printer.send_data(b"x" * 65536)
    assert failed.value.code < 0 and failed.value.function == "zvx_printer_send_data"
    assert listener.target[len("tcp://"):] in failed.value.detail


def test_ctrl_c_during_a_send_cancels_the_printer():
    listener = Listener(read=False)  # takes nothing: the send waits on a full socket
    timer = threading.Timer(1.0, os.kill, (os.getpid(), signal.SIGINT))
    with zvxlab.Printer(listener.target, write_timeout_ms=60000, stall_seconds=60) as printer:
        timer.start()
        started = time.monotonic()
        with pytest.raises(KeyboardInterrupt):
            printer.send_data(b"x" * (64 << 20))
        # Cancelled, not run to its 60-second stall limit; it sends nothing more.
        assert time.monotonic() - started < 30
        with pytest.raises(zvxlab.ZvxError):
            printer.send_data(b"more")
    listener.done.set()
