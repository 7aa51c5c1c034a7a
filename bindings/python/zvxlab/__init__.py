"""ZVXLAB for Python: the label-printer library through ctypes.

Every call has a Python name with its arguments' names, defaults where a
builder has an obvious one, and a docstring from the library's reference;
a result other than 0 raises ZvxError, with the failure's ``detail``::

    import zvxlab
    with zvxlab.connect(0) as p:                 # port 0: the capture file
        p.clear_buffer()
        p.draw_text(30, 20, font=3, text="Hello")
        p.print_label(1)

Results come back as ints instead when asked: ``check=False`` on a call or
on ``connect``, or ``set_check(False)`` for the whole module. The exports
are also there under their C names (``OpenPort``, ``ZVX_DrawText``, ...),
with the C arguments, returning what the library returns.

Ctrl-C during a call that blocks (a long send, a port that does not answer)
cancels it: the package asks the library to abort (RequestAbort), waits for
the call to end and raises KeyboardInterrupt. The connection sends nothing
more until it is closed and opened again.

Arguments are checked before the library sees them: a ``str`` is encoded to
the library's code page (``encoding()``), a resident font is 1..5 or a letter,
and a text longer than its field, a text holding a NUL, a number the C type
cannot hold, and a buffer for the library to write into that is immutable or
smaller than the size given are refused. Such a refusal raises ZvxInputError
(a ValueError) and sends nothing.

The library is found as ``libzvxlab.so.1`` (Linux) or ``ZVXLAB.DLL`` (Windows)
on the system's search path, or at the path in ``ZVXLAB_LIBRARY``.

``preview(data, ...)`` draws the labels a command stream prints, as PNG, PDF
or SVG with the report, and ``check(data, ...)`` checks them, its findings as
a dict (libzvxpreview, Linux); ``Port.sent_bytes()`` gives the bytes a
connection to the capture file has sent, for them::

    with zvxlab.connect(0) as p:
        ...
        shown = zvxlab.preview(p.sent_bytes())   # shown.outputs[0]: a PNG
        found = zvxlab.check(p.sent_bytes())     # found.failed, found["findings"]
"""
import ctypes
import os
import signal
import stat
import sys
import threading
from typing import Any, Callable, Dict, List, NamedTuple, Optional, Sequence, Tuple, Union

from . import _api
from ._api import *  # noqa: F401,F403 (the calls, their C names and the result codes)

__all__ = ["ZvxError", "ZvxInputError", "Port", "connect", "set_check", "encoding", "library",
           "result_name", "result_text", "python_name", "VERSION", "open_port", "close_port",
           "get_err_state", "request_abort", "probe_port", "Probe", "list_usb_printers",
           "get_err_detail", "preview", "Preview", "PreviewError", "preview_library", "check",
           "CheckReport", "Label", "Printer", "zvx_library"]
__all__ += _api.__all__

VERSION = _api.VERSION
__version__ = "%d.%d.%d" % VERSION

_WINDOWS = sys.platform == "win32"

# ---- result codes --------------------------------------------------------------

_CODES = {value: (name, text) for value, name, _, text in _api.CODES}


def _fallback(table: Tuple[Optional[str], str, str], code: int) -> str:
    if code == 0:
        return table[0] or ""
    return table[1] if -_api.CANCELLED_AFTER_MAX_BYTES <= code < 0 else table[2]


def _negative(code: int) -> int:
    # Every code but 0 is negative: 3078 is read as -3078, as the tool reads it.
    return -code if code > 0 else code


def result_name(code: int) -> str:
    """The code's name ("ZVX_E_ALREADY_OPEN"), as zvx_result_name gives it;
    a positive number is read as the code it is minus (3078: -3078)."""
    code = _negative(code)
    return _CODES[code][0] if code in _CODES else _fallback(_api.FALLBACK_NAMES, code)


def result_text(code: int) -> str:
    """What the code means, as zvx_result_text gives it (3078: -3078)."""
    code = _negative(code)
    return _CODES[code][1] if code in _CODES else _fallback(_api.FALLBACK_TEXTS, code)


class ZvxError(Exception):
    """A call returned a result other than 0: ``code``, ``name``, ``text``
    (what the code means), ``function`` and ``detail``: what failed and why
    ("tcp://127.0.0.1:9: Connection refused"), or the code's text where the
    library gives no detail (Windows, or a failure not recorded)."""

    def __init__(self, code: int, function: Optional[str] = None, detail: Optional[str] = None) -> None:
        self.code, self.name, self.text, self.function = code, result_name(code), result_text(code), function
        self.detail = detail or self.text
        super().__init__(code, self.name, self.text)

    def __str__(self) -> str:
        where = "%s: " % self.function if self.function else ""
        why = ": " + self.detail if self.detail != self.text else ""
        return "%s%d %s: %s%s" % (where, self.code, self.name, self.text, why)


class ZvxInputError(ValueError):
    """An argument the library would misread or refuse; nothing was sent."""


from ._preview import (CheckReport, Preview, PreviewError, check, preview,  # noqa: E402 (uses ZvxInputError)
                       preview_library)


# ---- the library ----------------------------------------------------------------

# char*: a buffer the call writes a text into (a bytearray or a ctypes array).
_CTYPES: Dict[str, Any] = {"int": ctypes.c_int, "unsigned int": ctypes.c_uint, "char": ctypes.c_char,
                           "const char*": ctypes.c_char_p, "const void*": ctypes.c_void_p,
                           "char*": ctypes.POINTER(ctypes.c_char), "void": None}
_lib: Optional[ctypes.CDLL] = None
_FUNCTIONS = {f[0]: f for f in _api.FUNCTIONS}


def library() -> ctypes.CDLL:
    """The loaded library, every export with its argtypes and restype."""
    global _lib
    if _lib is None:
        path = os.environ.get("ZVXLAB_LIBRARY") or ("ZVXLAB.DLL" if _WINDOWS else "libzvxlab.so.1")
        lib: ctypes.CDLL
        # 32-bit Windows: the exports are __stdcall; elsewhere there is one convention.
        if sys.platform == "win32" and ctypes.sizeof(ctypes.c_void_p) == 4:
            lib = ctypes.WinDLL(path)
        else:
            lib = ctypes.CDLL(path)
        for name, restype, args, posix_only in _api.FUNCTIONS:
            if posix_only and _WINDOWS:
                continue
            fn = getattr(lib, name)
            fn.argtypes = [_CTYPES[t] for t, _ in args]
            fn.restype = _CTYPES[restype]
        _lib = lib
    return _lib


def encoding() -> str:
    """The code page the library reads texts in: on Windows the ANSI code page,
    elsewhere the one ZVXLAB_CODEPAGE names, else UTF-8."""
    if sys.platform == "win32":
        return "cp%d" % ctypes.windll.kernel32.GetACP()
    return os.environ.get("ZVXLAB_CODEPAGE") or "utf-8"


# ---- argument conversion ----------------------------------------------------------

_RESIDENT_FONTS = range(1, 6)


def _text(function: str, arg: str, value: Any) -> Optional[bytes]:
    if isinstance(value, os.PathLike):
        value = os.fspath(value)
    data: Optional[bytes]
    if value is None or isinstance(value, bytes):
        data = value
    elif isinstance(value, (bytearray, memoryview)):
        data = bytes(value)
    elif not isinstance(value, str):
        raise TypeError("%s: %s must be str or bytes, not %s" % (function, arg, type(value).__name__))
    elif arg == "path" and not _WINDOWS:
        data = os.fsencode(value)  # file names are the file system's bytes
    else:
        code_page = encoding()
        try:
            data = value.encode(code_page)
        except UnicodeEncodeError as e:
            raise ZvxInputError("%s: %s %r has %r, which the code page %s cannot write"
                                % (function, arg, value, e.object[e.start:e.end], code_page)) from None
        except LookupError:
            raise ZvxInputError("%s: the code page %s is unknown to Python" % (function, code_page)) from None
    if data is not None and b"\0" in data:
        raise ZvxInputError("%s: %s %r holds a NUL byte, where the library would end it"
                            % (function, arg, value))
    limit = _api.LIMITS.get((function, arg))
    if data is not None and limit is not None and len(data) > limit:
        raise ZvxInputError("%s: %s is %d bytes long; the field takes at most %d"
                            % (function, arg, len(data), limit))
    return data


def _char(function: str, arg: str, value: Any) -> bytes:
    # The digits '1'..'5' are bytes 49..53, which the library would take for no font.
    if (function, arg) == _api.FONT and isinstance(value, str) and len(value) == 1 and value.isdigit():
        hint = "pass %s (the number)" % value if int(value) in _RESIDENT_FONTS else "fonts are 1..5 or letters"
        raise ZvxInputError("%s: font %r is the character %r (byte %d), not resident font %s: %s"
                            % (function, value, value, ord(value), value, hint))
    if isinstance(value, int) and not isinstance(value, bool):
        if not 0 <= value <= 255:
            raise ZvxInputError("%s: %s %d does not fit a byte" % (function, arg, value))
        return bytes((value,))
    data = _text(function, arg, value)
    if data is None or len(data) != 1:
        raise ZvxInputError("%s: %s must be one character, not %r" % (function, arg, value))
    return data


def _buffer(function: str, value: Any) -> Optional[bytes]:
    if value is None:
        return None
    if not isinstance(value, (bytes, bytearray, memoryview)):
        raise TypeError("%s: data must be bytes-like, not %s" % (function, type(value).__name__))
    return bytes(value)


_INT_RANGES = {"int": (-2 ** 31, 2 ** 31 - 1), "unsigned int": (0, 2 ** 32 - 1),
               "size_t": (0, 2 ** (8 * ctypes.sizeof(ctypes.c_size_t)) - 1)}


def _int(function: str, arg: str, ctype: str, value: Any) -> Any:
    # ctypes would keep the low bits of a number too large and pass a wrong one.
    if isinstance(value, int):
        low, high = _INT_RANGES[ctype]
        if not low <= value <= high:
            raise ZvxInputError("%s: %s %d does not fit a C %s" % (function, arg, value, ctype))
    return value


def _out_buffer(function: str, arg: str, value: Any, size: Any) -> Any:
    """A buffer the call writes up to `size` bytes into: a bytearray or a
    ctypes array at least that long; None only with nothing to write."""
    if value is None:
        if isinstance(size, int) and size > 0:
            raise ZvxInputError("%s: %s is None, but %d bytes would be written into it" % (function, arg, size))
        return None
    buffer: Any
    if isinstance(value, bytearray):
        length, buffer = len(value), (ctypes.c_char * len(value)).from_buffer(value)
    elif isinstance(value, ctypes.Array):
        length, buffer = ctypes.sizeof(value), ctypes.cast(value, ctypes.POINTER(ctypes.c_char))
    else:
        raise ZvxInputError("%s: %s must be a bytearray or a ctypes array the library may write into, not %s"
                            % (function, arg, type(value).__name__))
    if isinstance(size, int) and size > length:
        raise ZvxInputError("%s: the call would write %d bytes into a buffer of %d" % (function, size, length))
    return buffer


def _convert(function: str, params: Sequence[Tuple[str, str]], args: Sequence[Any]) -> List[Any]:
    out: List[Any] = []
    for i, ((ctype, arg), value) in enumerate(zip(params, args)):
        if ctype == "char":
            out.append(_char(function, arg, value))
        elif ctype == "const char*":
            out.append(_text(function, arg, value))
        elif ctype == "const void*":
            out.append(_buffer(function, value))
        elif ctype == "char*":
            # The int that follows a buffer to write into is its size.
            out.append(_out_buffer(function, arg, value, args[i + 1] if i + 1 < len(args) else None))
        else:
            out.append(_int(function, arg, ctype, value))
    if function in _api.READS:
        # The call reads as many bytes as the product of these arguments.
        values = dict(zip((a for _, a in params), out))
        data = next(v for (t, _), v in zip(params, out) if t == "const void*")
        wanted = 1
        for arg in _api.READS[function]:
            wanted *= values[arg]
        if data is not None and wanted > len(data):
            raise ZvxInputError("%s: the call would read %d bytes from a buffer of %d"
                                % (function, wanted, len(data)))
    return out


# ---- running a call -----------------------------------------------------------------

# Ctrl-C during a call: Python's own handler of SIGINT only marks the signal
# (its KeyboardInterrupt comes once the call is back), but it also writes the
# signal's number to the wake-up descriptor, even while the main thread is
# inside the library. During a call that descriptor is a pipe that a watching
# thread reads: on SIGINT it asks the library to abort, the call ends within
# moments, and the KeyboardInterrupt reaches the caller.
class _Interrupts:
    def __init__(self) -> None:
        self.read, self.write = os.pipe()
        os.set_blocking(self.write, False)
        self.calling = False
        self.abort: Callable[[], None] = request_abort  # what cancels the call in progress
        self.forward = -1  # the descriptor we stood in for: it gets every byte too
        self.pid = os.getpid()  # a child made by fork has no watching thread: it makes its own
        threading.Thread(target=self.watch, name="zvxlab Ctrl-C", daemon=True).start()

    def watch(self) -> None:
        while True:
            signals = os.read(self.read, 512)
            if self.calling and signal.SIGINT in signals:
                self.abort()
            if self.forward >= 0:
                try:
                    os.write(self.forward, signals)
                except OSError:
                    pass

    def call(self, fn: Callable[..., Any], args: Sequence[Any], abort: Callable[[], None]) -> Any:
        self.abort = abort
        previous = signal.set_wakeup_fd(self.write, warn_on_full_buffer=False)
        if previous != self.write:  # else left from a call that an interrupt cut short
            self.forward = previous
        self.calling = True
        try:
            return fn(*args)
        finally:
            self.calling = False
            signal.set_wakeup_fd(self.forward, warn_on_full_buffer=False)
            _pending_signals()


def _pending_signals() -> None:
    """Nothing; entering a Python function runs the signal handlers, so a
    KeyboardInterrupt of the call is raised here, not later in the caller."""


_interrupts: Optional[_Interrupts] = None
# Calls that never wait.
_AT_ONCE = ("GetErrState", "RequestAbort", "GetErrDetail", "ListUsbPrinters")


def _call(name: str, fn: Callable[..., Any], args: Sequence[Any],
          abort: Optional[Callable[[], None]] = None) -> Any:
    """Runs the library's call `fn`; Ctrl-C during it runs `abort`
    (RequestAbort unless told) and raises KeyboardInterrupt once it ends."""
    global _interrupts
    # Ctrl-C raises KeyboardInterrupt only in the main thread, and only while
    # Python's own handler is in place (another handler is the program's).
    if (sys.platform == "win32" or name in _AT_ONCE or threading.current_thread() is not threading.main_thread()
            or signal.getsignal(signal.SIGINT) is not signal.default_int_handler):
        return fn(*args)
    if _interrupts is None or _interrupts.pid != os.getpid():
        _interrupts = _Interrupts()
    return _interrupts.call(fn, args, abort or request_abort)


_CHECK = True


def set_check(enabled: bool) -> bool:
    """Whether the module's calls (and connections opened with check=None)
    raise ZvxError for a result other than 0; True at import. Returns the
    setting it replaces."""
    global _CHECK
    previous, _CHECK = _CHECK, bool(enabled)
    return previous


def _checking(check: Optional[bool]) -> bool:
    """Whether a call given `check` raises (None: as the module)."""
    return _CHECK if check is None else check


def _detail(function: str, code: int) -> str:
    """What failed and why in the call of `function` that gave `code`: the
    library's detail where it describes that failure (the register holds
    the code, or the call keeps a detail of what it does not record), else
    the code's text."""
    codes = _api.DETAIL_UNRECORDED.get(function, ())
    if get_err_state() == code or codes is None or code in codes:
        return get_err_detail()
    return result_text(code)


def _run(check: Optional[bool], name: str, args: Tuple[Any, ...]) -> int:
    _, restype, params, _ = _FUNCTIONS[name]
    values = _convert(name, params, args)
    result = _call(name, getattr(library(), name), values)
    if restype == "void":
        return 0
    if (_CHECK if check is None else check) and result != 0:
        raise ZvxError(result, name, _detail(name, result))
    return int(result)


_api._run = _run


def python_name(name: str) -> str:
    """The Python name of an export: open_port for OpenPort, draw_text for ZVX_DrawText."""
    return _api.PYTHON_NAMES[name]


# ---- the connection and the error register ------------------------------------------


def open_port(port: int = 0, *, check: Optional[bool] = None) -> int:
    """OpenPort: opens port 0 (the capture file "PBuffi.txt" in the current
    directory), 1..3 (LPT1..LPT3) or 4..6 (COM1..COM3); on Linux the port
    variables (ZVXLAB_LPT1, ...) say where a port points. A failure raises
    ZvxError with the target and the reason in its ``detail`` (unless check
    is False: then the result). ``connect`` gives the connection as a Port."""
    return _run(check, "OpenPort", (port,))


def close_port() -> None:
    """ClosePort: closes the connection; records -1 in the error register."""
    _run(False, "ClosePort", ())


def get_err_state() -> int:
    """GetErrState: the result code recorded last (0 when none since load)."""
    return _run(False, "GetErrState", ())


def get_err_detail() -> str:
    """GetErrDetail: the last failure in words: the target tried and the
    system's reason ("tcp://127.0.0.1:9: Connection refused"; for a send, how
    many bytes went out first), or the text of GetErrState's code where the
    library has no detail (Windows)."""
    if sys.platform == "win32" or "GetErrDetail" not in _FUNCTIONS:
        return result_text(get_err_state())
    size = _run(False, "GetErrDetail", (None, 0))
    text = ctypes.create_string_buffer(max(size, 1))
    _run(False, "GetErrDetail", (text, len(text)))
    return text.value.decode(encoding(), "replace")


def request_abort() -> None:
    """RequestAbort (Linux): every send of this connection fails from now on,
    until it is closed and opened again; a send in progress ends within
    moments. May be called from any thread."""
    _run(False, "RequestAbort", ())


class Probe(NamedTuple):
    """ProbePort's answer: ``result`` (0 or the code), ``where`` the port
    points, and ``why`` it cannot be reached (empty when it can)."""

    result: int
    where: str
    why: str


_PROBE_TEXT = 4096


def probe_port(port: int, *, check: Optional[bool] = None) -> Probe:
    """ProbePort (Linux): where port 1..6 points and whether it can be reached
    now, sending nothing. One that cannot raises ZvxError, its ``detail``
    the target and the reason (unless check is False)."""
    where, why = ctypes.create_string_buffer(_PROBE_TEXT), ctypes.create_string_buffer(_PROBE_TEXT)
    result = _run(False, "ProbePort", (port, where, len(where), why, len(why)))
    probe = Probe(result, where.value.decode(encoding(), "replace"), why.value.decode(encoding(), "replace"))
    if (_CHECK if check is None else check) and result != 0:
        raise ZvxError(result, "ProbePort", "%s: %s" % (probe.where, probe.why))
    return probe


def list_usb_printers() -> List[str]:
    """ListUsbPrinters (Linux): a line per USB printer, its device path, a tab
    and its IEEE 1284 device id."""
    size = _run(False, "ListUsbPrinters", (None, 0))
    while True:
        text = ctypes.create_string_buffer(max(size, 1))
        needed = _run(False, "ListUsbPrinters", (text, len(text)))
        if needed <= len(text):  # else the list grew meanwhile
            return text.value.decode(encoding(), "replace").splitlines()
        size = needed


# ---- a connection -----------------------------------------------------------------


# What sent_bytes reads at most unless told: the preview's bound on input.
SENT_BYTES_LIMIT = 64 << 20


class Port(_api.Calls):
    """An open port, the library's calls as its methods, checked as asked
    (check None: as the module, see set_check). Closing it (or leaving its
    ``with`` block) calls ClosePort."""

    def __init__(self, port: int = 0, check: Optional[bool] = None) -> None:
        self.port, self.check, self.closed = port, check, False
        # Port 0 writes the capture file in the current directory as it is now.
        self._capture = os.path.abspath("PBuffi.txt") if port == 0 else None
        open_port(port, check=True)

    def sent_bytes(self, limit: int = SENT_BYTES_LIMIT) -> bytes:
        """The bytes this connection has sent, read back from the capture file
        (port 0; also after close, until the file is made again), for
        ``preview``. Other ports keep no copy: ZvxInputError. So does a file
        of more than `limit` bytes, rather than a part of it. The file is read
        as it stands, never through a link planted under its name."""
        if self._capture is None:
            raise ZvxInputError("sent_bytes: port %d keeps no copy of what it sent; "
                                "only the capture file (port 0) does" % self.port)
        # Without O_NONBLOCK a pipe put in its place would block the open.
        flags = os.O_RDONLY | sum(getattr(os, f, 0) for f in ("O_NOFOLLOW", "O_NONBLOCK", "O_BINARY"))
        fd = os.open(self._capture, flags)
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            os.close(fd)
            raise ZvxInputError("sent_bytes: %s is not a regular file" % self._capture)
        with os.fdopen(fd, "rb") as f:
            data = f.read(limit + 1)
        if len(data) > limit:
            raise ZvxInputError("sent_bytes: %s holds more than %d bytes; pass a larger limit"
                                % (self._capture, limit))
        return data

    def close(self) -> None:
        if not self.closed:
            self.closed = True
            close_port()

    def __enter__(self) -> "Port":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()


def connect(port: int = 0, check: Optional[bool] = None) -> Port:
    """Opens a port (0 the capture file, 1..3 LPT, 4..6 COM) as a Port, or
    raises ZvxError (with the target and the reason in ``detail``). check:
    whether its calls raise for a result other than 0 (None: as the module,
    see set_check)."""
    return Port(port, check)


from ._headless import Label, Printer, zvx_library  # noqa: E402 (uses the checks above)


# zvxlab.open, as before: kept out of __all__, where it would hide the builtin open.
open = connect  # noqa: A001
