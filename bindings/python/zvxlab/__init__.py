"""ZVXLAB for Python: the label-printer library through ctypes.

Every export is here under its own name (``OpenPort``, ``ZVX_DrawText``, ...)
and under a Python name (``open_port``, ``draw_text``, ...), with the same
arguments. Both return the library's result as an int, or raise ZvxError for
a result other than 0 when called with ``check=True``::

    import zvxlab
    with zvxlab.open(0, check=True) as p:     # port 0: the capture file
        p.clear_buffer()
        p.draw_text(30, 20, 0, 3, 1, 1, "N", "Hello")
        p.print_label(1, 1)

Arguments are checked before the library sees them: a ``str`` is encoded to
the library's code page (``encoding()``), a resident font is 1..5 or a letter,
and a text longer than its field, a text holding a NUL, a number the C type
cannot hold, and a buffer for the library to write into that is immutable or
smaller than the size given are refused. Such a refusal raises ZvxInputError
(a ValueError) and sends nothing. A buffer to write into is a ``bytearray``
or a ctypes array (``ctypes.create_string_buffer``).

The library is found as ``libzvxlab.so.1`` (Linux) or ``ZVXLAB.DLL`` (Windows)
on the system's search path, or at the path in ``ZVXLAB_LIBRARY``.

``preview(data, ...)`` draws the labels a command stream prints, as PNG, PDF
or SVG with the report (libzvxpreview, Linux); ``Port.sent_bytes()`` gives
the bytes a connection to the capture file has sent, for it::

    with zvxlab.open(0) as p:
        ...
        shown = zvxlab.preview(p.sent_bytes())   # shown.outputs[0]: a PNG
"""
import ctypes
import os
import stat
import sys

from . import _api

__all__ = ["ZvxError", "ZvxInputError", "Port", "open", "encoding", "library", "result_name",
           "result_text", "VERSION", "preview", "Preview", "PreviewError", "preview_library"]

VERSION = _api.VERSION
__version__ = "%d.%d.%d" % VERSION

_WINDOWS = sys.platform == "win32"

# ---- result codes --------------------------------------------------------------

_CODES = {value: (name, text) for value, name, _, text in _api.CODES}
for _value, _name, _, _ in _api.CODES:
    globals()[_name] = _value
    __all__.append(_name)
ZVX_OK = 0


def _fallback(table, code):
    if code == 0:
        return table[0]
    return table[1] if -_api.CANCELLED_AFTER_MAX_BYTES <= code < 0 else table[2]


def result_name(code):
    """The code's name ("ZVX_E_ALREADY_OPEN"), as zvx_result_name gives it."""
    return _CODES[code][0] if code in _CODES else _fallback(_api.FALLBACK_NAMES, code)


def result_text(code):
    """What the code means, as zvx_result_text gives it."""
    return _CODES[code][1] if code in _CODES else _fallback(_api.FALLBACK_TEXTS, code)


class ZvxError(Exception):
    """A call returned a result other than 0 (``check=True``)."""

    def __init__(self, code, function=None):
        self.code, self.name, self.text, self.function = code, result_name(code), result_text(code), function
        super().__init__(code, self.name, self.text)

    def __str__(self):
        where = "%s: " % self.function if self.function else ""
        return "%s%d %s: %s" % (where, self.code, self.name, self.text)


class ZvxInputError(ValueError):
    """An argument the library would misread or refuse; nothing was sent."""


from ._preview import Preview, PreviewError, preview, preview_library  # noqa: E402 (uses ZvxInputError)


# ---- the library ----------------------------------------------------------------

# char*: a buffer the call writes a text into (a bytearray or a ctypes array).
_CTYPES = {"int": ctypes.c_int, "unsigned int": ctypes.c_uint, "char": ctypes.c_char,
           "const char*": ctypes.c_char_p, "const void*": ctypes.c_void_p,
           "char*": ctypes.POINTER(ctypes.c_char), "void": None}
_lib = None


def library():
    """The loaded library, every export with its argtypes and restype."""
    global _lib
    if _lib is None:
        path = os.environ.get("ZVXLAB_LIBRARY") or ("ZVXLAB.DLL" if _WINDOWS else "libzvxlab.so.1")
        # 32-bit Windows: the exports are __stdcall; elsewhere there is one convention.
        loader = ctypes.WinDLL if _WINDOWS and ctypes.sizeof(ctypes.c_void_p) == 4 else ctypes.CDLL
        lib = loader(path)
        for name, restype, args, posix_only in _api.FUNCTIONS:
            if posix_only and _WINDOWS:
                continue
            fn = getattr(lib, name)
            fn.argtypes = [_CTYPES[t] for t, _ in args]
            fn.restype = _CTYPES[restype]
        _lib = lib
    return _lib


def encoding():
    """The code page the library reads texts in: on Windows the ANSI code page,
    elsewhere the one ZVXLAB_CODEPAGE names, else UTF-8."""
    if _WINDOWS:
        return "cp%d" % ctypes.windll.kernel32.GetACP()
    return os.environ.get("ZVXLAB_CODEPAGE") or "utf-8"


# ---- argument conversion ----------------------------------------------------------

_RESIDENT_FONTS = range(1, 6)


def _text(function, arg, value):
    if isinstance(value, os.PathLike):
        value = os.fspath(value)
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


def _char(function, arg, value):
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


def _buffer(function, value):
    if value is None:
        return None
    if not isinstance(value, (bytes, bytearray, memoryview)):
        raise TypeError("%s: data must be bytes-like, not %s" % (function, type(value).__name__))
    return bytes(value)


_INT_RANGES = {"int": (-2 ** 31, 2 ** 31 - 1), "unsigned int": (0, 2 ** 32 - 1)}


def _int(function, arg, ctype, value):
    # ctypes would keep the low bits of a number too large and pass a wrong one.
    if isinstance(value, int):
        low, high = _INT_RANGES[ctype]
        if not low <= value <= high:
            raise ZvxInputError("%s: %s %d does not fit a C %s" % (function, arg, value, ctype))
    return value


def _out_buffer(function, arg, value, size):
    """A buffer the call writes up to `size` bytes into: a bytearray or a
    ctypes array at least that long; None only with nothing to write."""
    if value is None:
        if isinstance(size, int) and size > 0:
            raise ZvxInputError("%s: %s is None, but %d bytes would be written into it" % (function, arg, size))
        return None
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


def _convert(function, params, args):
    if len(args) != len(params):
        raise TypeError("%s takes %d arguments (%s), %d given"
                        % (function, len(params), ", ".join(a for _, a in params), len(args)))
    out = []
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


def _wrap(name, restype, params):
    def call(*args, check=False):
        result = getattr(library(), name)(*_convert(name, params, args))
        if check and restype == "int" and result != 0 and name != "GetErrState":
            raise ZvxError(result, name)
        return result

    call.__name__ = call.__qualname__ = name
    call.__doc__ = "%s %s(%s); check=True raises ZvxError for a result other than 0." % (
        restype, name, ", ".join("%s %s" % p for p in params))
    return call


# Python names where the mechanical one (CamelCase to snake_case) reads badly.
_PYTHON_NAMES = {
    "ZVX_EnableFlASH": "enable_flash",
    "ZVX_DisableFLASH": "disable_flash",
    "ZVX_PrintConfigunation": "print_configuration",
    "ZVX_DrawBar2D_Pdf417": "draw_pdf417",
    "ZVX_DrawTextTrueTypeW": "draw_truetype_text",
    "OurSendFile": "send_file",
    "SetPCComPort": "set_com_port",
}


def python_name(name):
    """The Python name of an export: open_port for OpenPort, draw_text for ZVX_DrawText."""
    if name in _PYTHON_NAMES:
        return _PYTHON_NAMES[name]
    stem = name[4:] if name.startswith("ZVX_") else name
    return "".join("_" + c.lower() if c.isupper() and i else c.lower() for i, c in enumerate(stem))


_EXPORTS = {}
for _name, _restype, _params, _posix_only in _api.FUNCTIONS:
    if _posix_only and _WINDOWS:
        continue
    _fn = _wrap(_name, _restype, _params)
    _EXPORTS[python_name(_name)] = _fn
    globals()[_name] = globals()[python_name(_name)] = _fn
    __all__ += [_name, python_name(_name)]


# The reserved arguments and byte counts that Python knows without being told.
def pulse(data, check=False):
    """Pulse(data, len(data), 0): sends the bytes unchanged."""
    return Pulse(data, len(data), 0, check=check)


def send_file(path, check=False):
    """OurSendFile(path, 0): sends the whole file unchanged."""
    return OurSendFile(path, 0, check=check)


_EXPORTS["pulse"], _EXPORTS["send_file"] = pulse, send_file


# ---- a connection -----------------------------------------------------------------


# What sent_bytes reads at most unless told: the preview's bound on input.
SENT_BYTES_LIMIT = 64 << 20


class Port:
    """An open port: every Python name as a method, checked as open() was asked.
    Closing it (or leaving its ``with`` block) calls ClosePort."""

    def __init__(self, port, check=False):
        self.port, self.check, self.closed = port, check, False
        # Port 0 writes the capture file in the current directory as it is now.
        self._capture = os.path.abspath("PBuffi.txt") if port == 0 else None
        result = OpenPort(port)
        if result != 0:
            raise ZvxError(result, "OpenPort")

    def __getattr__(self, name):
        fn = _EXPORTS.get(name)
        if fn is None or name in ("open_port", "close_port"):
            raise AttributeError(name)
        check = self.check
        return lambda *args, check=check: fn(*args, check=check)

    def sent_bytes(self, limit=SENT_BYTES_LIMIT):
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

    def close(self):
        if not self.closed:
            self.closed = True
            ClosePort()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def open(port=0, check=False):  # noqa: A001 (zvxlab.open, as io.open)
    """Opens a port (0 the capture file, 1..3 LPT, 4..6 COM) as a Port, or raises ZvxError."""
    return Port(port, check)
