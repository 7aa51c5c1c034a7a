"""The Python package against the built library, through the capture file.

Environment: ZVXLAB_LIBRARY (the library), ZVX_EXPORTS (the exports' list),
ZVX_C_SAMPLE (the C sample program), ZVX_SAME_OUTPUT (the comparing script).
"""
import builtins
import ctypes
import inspect
import os
import pathlib
import re
import socket
import struct
import subprocess
import sys
import threading

import pytest

import zvxlab

SAMPLE = pathlib.Path(__file__).resolve().parents[3] / "samples" / "sample_label.py"


@pytest.fixture
def capture(tmp_path, monkeypatch):
    """Runs the test in a fresh directory; yields a function returning what
    reached the capture file so far. Leaves no port open."""
    monkeypatch.chdir(tmp_path)
    yield lambda: (tmp_path / "PBuffi.txt").read_bytes()
    zvxlab.close_port()


def listed_exports():
    """(name, Linux only) for each export of the exports' list."""
    with open(os.environ["ZVX_EXPORTS"], encoding="utf-8") as f:
        rows = [line.split() for line in f if line.strip() and not line.startswith("#")]
    return [(row[0], row[1:] == ["linux"]) for row in rows]


def test_every_export_is_declared():
    listed = listed_exports()
    exports = [name for name, linux_only in listed if not linux_only]
    lib = zvxlab.library()
    # The header declares exactly the listed exports, the Linux-only ones for Linux alone.
    assert sorted((f[0], f[3]) for f in zvxlab._api.FUNCTIONS) == sorted(listed)
    for name in exports + ["RequestAbort"]:
        assert getattr(lib, name).argtypes is not None, name
        assert callable(getattr(zvxlab, name)) and callable(getattr(zvxlab, zvxlab.python_name(name)))
    assert lib.ClosePort.restype is None


def test_every_call_carries_the_reference_of_each_argument():
    # The docstrings come from the header's blocks: each argument with its meaning.
    for name, _, params, _ in zvxlab._api.FUNCTIONS:
        for doc in (getattr(zvxlab, name).__doc__, getattr(zvxlab, zvxlab.python_name(name)).__doc__):
            assert not doc.startswith("(no reference)"), name
        for _, arg in params:
            assert re.search(r"^    %s: \S" % arg, inspect.getdoc(getattr(zvxlab, name)), re.M), (name, arg)


@pytest.mark.parametrize("code, name", [
    (0, "ZVX_OK"),
    (-4000, "ZVX_E_ALREADY_OPEN"),
    (-3003, "ZVX_E_DRAW_TEXT_INVALID"),
    (-120, "ZVX_CANCELLED_AFTER_BYTES"),
    (-10240, "ZVX_UNKNOWN"),
    # Every code but 0 is negative: a positive number is read as its negative, as the tool reads it.
    (3078, "ZVX_E_PCX_FILE_NOT_CREATED"),
    (120, "ZVX_CANCELLED_AFTER_BYTES"),
])
def test_result_names_follow_the_header(code, name):
    assert zvxlab.result_name(code) == name
    assert zvxlab.result_text(code) == zvxlab.result_text(-abs(code))
    if name.startswith("ZVX_E_"):
        assert getattr(zvxlab, name) == -abs(code)


def test_a_label_through_both_names_reaches_the_capture_file(capture):
    with zvxlab.connect(0) as p:
        assert zvxlab.ZVX_DrawText(30, 20, 0, 3, 1, 1, "N", "Fonts") == 0
        assert p.draw_text(0, 0, 1, "A", 2, 2, b"R", "Grüße") == 0
        # By the arguments' names, the rest their defaults: rotation 0, multipliers 1, style N.
        assert p.draw_text(5, 6, font=2, text="kw") == 0
        assert p.draw_text(7, 8, text="kw", font="B", v_multiplier=3, style="R") == 0
        assert p.pulse(b"\x00raw\r\n") == 0
        assert p.print_label(1) == 0
    assert capture() == ('T30,20,0,3,1,1,N,"Fonts"\r\n'.encode()
                         + 'T0,0,1,A,2,2,R,"Grüße"\r\n'.encode("utf-8")
                         + b'T5,6,0,2,1,1,N,"kw"\r\nT7,8,0,B,1,3,R,"kw"\r\n'
                         + b"\x00raw\r\nW1,1\r\n")
    assert zvxlab.get_err_state() == zvxlab.ZVX_E_PORT_CLOSED  # the with block closed it


def test_texts_go_out_in_the_library_code_page(capture, monkeypatch):
    monkeypatch.setenv("ZVXLAB_CODEPAGE", "CP1252")
    zvxlab.open_port(0, check=True)
    zvxlab.draw_text(0, 0, 0, 1, 1, 1, "N", "Grüße", check=True)
    assert capture() == 'T0,0,0,1,1,1,N,"Grüße"\r\n'.encode("cp1252")


def test_a_required_argument_left_out_is_refused(capture):
    zvxlab.open_port(0)
    with pytest.raises(TypeError, match="draw_text.. missing required arguments: font, text"):
        zvxlab.draw_text(1, 2)
    with pytest.raises(TypeError, match="missing required argument: data"):
        zvxlab.draw_barcode(1, 2, barcode_type="1", narrow=2, wide=4, height=80, readable="B")
    assert capture() == b""


def test_results_raise_unless_asked_for_ints(capture):
    with zvxlab.connect(0) as p:
        with pytest.raises(zvxlab.ZvxError, match="ZVX_E_PRINT_LABEL_INVALID"):
            p.print_label(0, 1)
        with pytest.raises(zvxlab.ZvxError):
            zvxlab.print_label(0, 1)
        assert p.print_label(0, 1, check=False) == -3051
        assert zvxlab.ZVX_PrintLabel(0, 1) == -3051  # the export itself
    with zvxlab.connect(0, check=False) as p:
        assert p.print_label(0, 1) == -3051
        with pytest.raises(zvxlab.ZvxError):
            p.print_label(0, 1, check=True)
    assert zvxlab.set_check(False) is True
    try:
        assert zvxlab.print_label(0, 1) == zvxlab.ZVX_E_PRINT_LABEL_CLOSED
        with zvxlab.connect(0) as p:
            assert p.print_label(0, 1) == -3051
    finally:
        zvxlab.set_check(True)


def test_check_raises_the_code_with_its_name_and_text(capture):
    with zvxlab.open(0, check=True) as p:
        with pytest.raises(zvxlab.ZvxError) as e:
            p.print_label(0, 1)
        assert (e.value.code, e.value.name, e.value.function) == (-3051, "ZVX_E_PRINT_LABEL_INVALID",
                                                                  "ZVX_PrintLabel")
        assert e.value.args == (-3051, "ZVX_E_PRINT_LABEL_INVALID", zvxlab.result_text(-3051))
        assert str(e.value) == "ZVX_PrintLabel: -3051 ZVX_E_PRINT_LABEL_INVALID: " + e.value.text
        assert p.print_label(0, 1, check=False) == -3051
        with pytest.raises(zvxlab.ZvxError, match="ZVX_E_ALREADY_OPEN"):
            zvxlab.open(0)
    assert zvxlab.clear_buffer(check=False) == zvxlab.ZVX_E_CLEAR_BUFFER_CLOSED


@pytest.mark.parametrize("call, message", [
    (lambda: zvxlab.draw_text(0, 0, 0, "3", 1, 1, "N", "x"), r"font '3' is the character '3'.*pass 3"),
    (lambda: zvxlab.draw_text(0, 0, 0, 1, 1, 1, "NR", "x"), "style must be one character"),
    (lambda: zvxlab.draw_text(0, 0, 0, 1, 1, 1, "N", "x" * 101), "101 bytes long; the field takes at most 100"),
    (lambda: zvxlab.draw_text(0, 0, 0, 1, 1, 1, "N", "é" * 51), "102 bytes long"),
    (lambda: zvxlab.form_download("n" * 17), "at most 16"),
    (lambda: zvxlab.draw_pdf417(0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, "d" * 2711), "at most 2710"),
    (lambda: zvxlab.Pulse(b"abc", 4, 0), "read 4 bytes from a buffer of 3"),
    (lambda: zvxlab.draw_bin_graphics(0, 0, 2, 3, b"12345"), "read 6 bytes from a buffer of 5"),
    (lambda: zvxlab.draw_text(2 ** 40, 0, 0, 1, 1, 1, "N", "x"), "x 1099511627776 does not fit a C int"),
    (lambda: zvxlab.draw_text(-2 ** 31 - 1, 0, 0, 1, 1, 1, "N", "x"), "does not fit a C int"),
    (lambda: zvxlab.draw_text(0, 0, 0, 1, 1, 1, "N", "a\0b"), "holds a NUL byte"),
    (lambda: zvxlab.send_file("job\0.prn"), "holds a NUL byte"),
    (lambda: zvxlab.ProbePort(1, bytearray(4), 100000, None, 0), "write 100000 bytes into a buffer of 4"),
    (lambda: zvxlab.ProbePort(1, b"abcd", 4, None, 0), "must be a bytearray or a ctypes array"),
    (lambda: zvxlab.ProbePort(1, None, 0, None, 8), "None, but 8 bytes would be written"),
    (lambda: zvxlab.ListUsbPrinters(bytearray(4), 100000), "write 100000 bytes into a buffer of 4"),
])
def test_what_the_library_would_misread_is_refused_before_the_call(capture, call, message):
    zvxlab.open_port(0, check=True)
    zvxlab.clear_buffer(check=True)
    with pytest.raises(zvxlab.ZvxInputError, match=message):
        call()
    assert capture() == b"N\r\n" and zvxlab.get_err_state() == 0


def test_buffers_to_write_into_get_the_text(tmp_path, monkeypatch):
    monkeypatch.setenv("ZVXLAB_LPT1", str(tmp_path / "printer"))
    (tmp_path / "printer").write_bytes(b"")
    where, why = bytearray(512), ctypes.create_string_buffer(64)
    assert zvxlab.ProbePort(1, where, len(where), why, len(why)) == 0
    assert where.rstrip(b"\0") == str(tmp_path / "printer").encode() and why.value == b""
    size = zvxlab.ListUsbPrinters(None, 0)
    assert size >= 1 and zvxlab.ListUsbPrinters(bytearray(size), size) == size
    # The Python names hand the texts back.
    assert zvxlab.probe_port(1) == (0, str(tmp_path / "printer"), "")
    assert isinstance(zvxlab.list_usb_printers(), list)
    monkeypatch.setenv("ZVXLAB_LPT1", str(tmp_path / "missing"))
    with pytest.raises(zvxlab.ZvxError) as e:
        zvxlab.probe_port(1)
    assert e.value.code == -1001 and e.value.detail == str(tmp_path / "missing") + ": No such file or directory"
    assert zvxlab.probe_port(1, check=False) == (-1001, str(tmp_path / "missing"), "No such file or directory")


def test_a_text_the_code_page_cannot_write_is_refused(capture, monkeypatch):
    monkeypatch.setenv("ZVXLAB_CODEPAGE", "CP1252")
    zvxlab.open_port(0, check=True)
    with pytest.raises(zvxlab.ZvxInputError, match="'中'.*CP1252"):
        zvxlab.draw_text(0, 0, 0, 1, 1, 1, "N", "A中B")
    assert capture() == b""


def test_the_sample_prints_what_the_c_sample_prints():
    subprocess.run([os.environ["ZVX_SAME_OUTPUT"], os.environ["ZVX_C_SAMPLE"], "--",
                    sys.executable, str(SAMPLE)], check=True)


def test_a_failure_says_what_failed_and_why(capture, monkeypatch):
    # A TCP port nobody listens on: the open's detail names the target and the system's reason.
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        target = "tcp://127.0.0.1:%d" % s.getsockname()[1]
    monkeypatch.setenv("ZVXLAB_LPT1", target)
    with pytest.raises(zvxlab.ZvxError) as e:
        zvxlab.connect(1)
    assert (e.value.code, e.value.function) == (-1001, "OpenPort")
    assert target in e.value.detail and "refused" in e.value.detail
    assert str(e.value).endswith(": " + e.value.detail) and zvxlab.get_err_detail() == e.value.detail
    # A failure the register does not hold (a closed port's code) has the code's text.
    with pytest.raises(zvxlab.ZvxError) as e:
        zvxlab.clear_buffer()
    assert e.value.detail == e.value.text


@pytest.mark.parametrize("reset", [False, True], ids=["closed", "reset"])
def test_a_printer_that_drops_the_connection_fails_the_send_with_the_bytes_counted(capture, monkeypatch,
                                                                                  reset):
    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen(1)

    def drop():
        conn, _ = server.accept()
        conn.recv(1024)
        if reset:
            conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        conn.close()

    threading.Thread(target=drop, daemon=True).start()
    target = "tcp://127.0.0.1:%d" % server.getsockname()[1]
    monkeypatch.setenv("ZVXLAB_LPT1", target)
    with open("job.prn", "wb") as f:
        f.truncate(8 << 20)
    with zvxlab.connect(1) as p, pytest.raises(zvxlab.ZvxError) as e:
        p.send_file("job.prn")
    server.close()
    assert (e.value.code, e.value.function) == (zvxlab.ZVX_E_CONNECTION_CLOSED, "OurSendFile")
    sent = re.fullmatch(re.escape(target) + r": .* \(after (\d+) bytes\)", e.value.detail)
    assert sent and 0 < int(sent.group(1)) < 8 << 20, e.value.detail


def test_a_star_import_hides_no_builtin():
    names = {}
    exec("from zvxlab import *\nfound = open", names)
    assert names["found"] is builtins.open and "connect" in names
    assert not set(zvxlab.__all__) & set(dir(builtins))
    assert zvxlab.open is zvxlab.connect
