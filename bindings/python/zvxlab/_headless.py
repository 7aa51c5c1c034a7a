"""Labels composed in memory and printer objects (libzvx, zvx.h): no port,
no lock shared with the classic interface, as many printers as a program
needs."""
import ctypes
import os
import sys
import threading
from typing import Any, Callable, Dict, Optional, Tuple, Union

from . import _api
from . import ZvxError, ZvxInputError, _call, _checking, _convert, _text, result_text

_lib: Optional[ctypes.CDLL] = None
_LABEL_CALLS = {export: (label, args) for label, export, args in _api.LABEL_FUNCTIONS}
_ARG_TYPES: Dict[str, Any] = {"int": ctypes.c_int, "unsigned int": ctypes.c_uint, "char": ctypes.c_char,
                              "const char*": ctypes.c_char_p, "const void*": ctypes.c_void_p,
                              "size_t": ctypes.c_size_t}


class _Error(ctypes.Structure):
    _fields_ = [("code", ctypes.c_int), ("detail", ctypes.c_char * 512)]


_PROGRESS = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_ulonglong, ctypes.c_ulonglong)


class _Options(ctypes.Structure):
    _fields_ = [("write_timeout_ms", ctypes.c_int), ("stall_seconds", ctypes.c_int),
                ("progress", _PROGRESS), ("user", ctypes.c_void_p)]


def zvx_library() -> ctypes.CDLL:
    """libzvx, loaded: ``libzvx.so.1`` (Windows: ``ZVX.DLL``, cdecl) on the
    system's search path, or the path in ``ZVX_LIBRARY``."""
    global _lib
    if _lib is None:
        lib = ctypes.CDLL(os.environ.get("ZVX_LIBRARY") or ("ZVX.DLL" if sys.platform == "win32" else "libzvx.so.1"))
        label, printer, error = ctypes.c_void_p, ctypes.c_void_p, ctypes.POINTER(_Error)
        plain: Tuple[Tuple[str, Any, Tuple[Any, ...]], ...] = (
            ("zvx_label_new", label, ()),
            ("zvx_label_free", None, (label,)),
            ("zvx_label_data", ctypes.c_void_p, (label, ctypes.POINTER(ctypes.c_size_t))),
            ("zvx_label_clear", None, (label,)),
            ("zvx_printer_open", printer, (ctypes.c_char_p, ctypes.POINTER(_Options), error)),
            ("zvx_printer_send", ctypes.c_int, (printer, label, error)),
            ("zvx_printer_send_data", ctypes.c_int, (printer, ctypes.c_void_p, ctypes.c_size_t, error)),
            ("zvx_printer_send_file", ctypes.c_int, (printer, ctypes.c_char_p, error)),
            ("zvx_printer_cancel", None, (printer,)),
            ("zvx_printer_close", None, (printer,)),
        )
        for name, restype, argtypes in plain:
            getattr(lib, name).restype = restype
            getattr(lib, name).argtypes = list(argtypes)
        for name, args in _LABEL_CALLS.values():
            getattr(lib, name).restype = ctypes.c_int
            getattr(lib, name).argtypes = [label] + [_ARG_TYPES[t] for t, _ in args]
        _lib = lib
    return _lib


class Label(_api.LabelCalls):
    """A label in memory: one method per builder, named and checked as a
    Port's, appending exactly the bytes the Port would send. A result other
    than 0 raises ZvxError (check None: as the module, see set_check) and
    appends nothing. ``data`` holds the bytes, for a Printer, ``preview`` or
    ``check``."""

    def __init__(self, check: Optional[bool] = None) -> None:
        self.check = check
        self._handle = zvx_library().zvx_label_new()
        if not self._handle:
            raise MemoryError("zvx_label_new: no memory for a label")

    def _append(self, check: Optional[bool], label_call: str, export: str, args: Tuple[Any, ...]) -> int:
        _, params = _LABEL_CALLS[export]
        result = int(getattr(zvx_library(), label_call)(self._handle, *_convert(export, params, args)))
        if _checking(check) and result != 0:
            raise ZvxError(result, label_call)
        return result

    @property
    def data(self) -> bytes:
        """The label's bytes, in the order they were appended."""
        size = ctypes.c_size_t()
        first = zvx_library().zvx_label_data(self._handle, ctypes.byref(size))
        return ctypes.string_at(first, size.value) if first else b""

    def clear(self) -> None:
        """Empties the label."""
        zvx_library().zvx_label_clear(self._handle)

    def __len__(self) -> int:
        size = ctypes.c_size_t()
        zvx_library().zvx_label_data(self._handle, ctypes.byref(size))
        return size.value

    def __del__(self) -> None:
        if getattr(self, "_handle", None):
            zvx_library().zvx_label_free(self._handle)
            self._handle = None


Progress = Callable[[int, int], None]


class Printer:
    """An open target of libzvx: a path, ``tcp://HOST:PORT``, ``cups://QUEUE``,
    ``usblp:``/``usb://`` (Linux); ``COMn``, ``LPTn``, a file or ``tcp://``
    (Windows). Its own connection: printers never wait for each other.

    write_timeout_ms and stall_seconds (0: the library's defaults) bound a
    send; ``progress(sent, total)`` is called during each send, on the
    sending thread. A failure raises ZvxError, its ``detail`` the target and
    the reason. Ctrl-C during a send cancels this printer (zvx_printer_cancel:
    it sends nothing more) and raises KeyboardInterrupt. Closing it (or
    leaving its ``with`` block) waits for a send in progress to end."""

    def __init__(self, target: str, write_timeout_ms: int = 0, stall_seconds: int = 0,
                 progress: Optional[Progress] = None) -> None:
        self.target, self._progress = target, progress
        self._failure: Optional[BaseException] = None  # raised by the progress callback
        options = _Options(_int("write_timeout_ms", write_timeout_ms), _int("stall_seconds", stall_seconds))
        # Kept while the printer is open: the library calls it during each send.
        self._callback = _PROGRESS(self._report)
        if progress:
            options.progress = self._callback
        error = _Error()
        self._sending = threading.Lock()  # held by a send; close waits for it
        self._handle_lock = threading.Lock()  # guards the handle between cancel and close
        self._handle = zvx_library().zvx_printer_open(_text("zvx_printer_open", "target", target),
                                                      ctypes.byref(options), ctypes.byref(error))
        if not self._handle:
            raise _error("zvx_printer_open", error)

    def _report(self, _user: Any, sent: int, total: int) -> None:
        try:
            if self._progress:
                self._progress(sent, total)
        except BaseException as e:  # noqa: B036 (kept for the caller, never lost in the library)
            # A callback that fails stops the send: its exception is the send's.
            if self._failure is None:
                self._failure = e
                self.cancel()

    def _send(self, function: str, *args: Any) -> None:
        with self._sending:
            if not self._handle:
                raise ZvxInputError("%s: the printer %s is closed" % (function, self.target))
            error, self._failure = _Error(), None
            handle = self._handle
            result = _call(function, getattr(zvx_library(), function), (handle, *args, ctypes.byref(error)),
                           lambda: self._cancel(handle))
            if self._failure is not None:
                raise self._failure
            if result != 0:
                raise _error(function, error, result)

    def send(self, label: Label) -> None:
        """Sends the label's bytes."""
        if not isinstance(label, Label):
            raise TypeError("send: label must be a Label, not %s" % type(label).__name__)
        self._send("zvx_printer_send", label._handle)

    def send_data(self, data: Union[bytes, bytearray, memoryview]) -> None:
        """Sends the bytes unchanged."""
        data = bytes(data)
        self._send("zvx_printer_send_data", data, len(data))

    def send_file(self, path: _api.Path) -> None:
        """Sends the whole file at ``path`` unchanged."""
        self._send("zvx_printer_send_file", _text("zvx_printer_send_file", "path", path))

    @staticmethod
    def _cancel(handle: Any) -> None:
        zvx_library().zvx_printer_cancel(handle)

    def cancel(self) -> None:
        """Cancels the send in progress and every later one; from any thread."""
        with self._handle_lock:
            if self._handle:
                self._cancel(self._handle)

    def close(self) -> None:
        """Closes the target; a closed printer's sends raise ZvxInputError."""
        with self._sending, self._handle_lock:
            if self._handle:
                zvx_library().zvx_printer_close(self._handle)
                self._handle = None

    def __enter__(self) -> "Printer":
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def __del__(self) -> None:
        if getattr(self, "_handle", None):
            self.close()


def _int(arg: str, value: int) -> int:
    if not isinstance(value, int) or not 0 <= value < 2 ** 31:
        raise ZvxInputError("Printer: %s must be an int 0..%d, not %r" % (arg, 2 ** 31 - 1, value))
    return value


def _error(function: str, error: _Error, result: Optional[int] = None) -> ZvxError:
    code = error.code or result or 0
    detail = error.detail.decode("utf-8", "replace")
    return ZvxError(code, function, detail or result_text(code))

