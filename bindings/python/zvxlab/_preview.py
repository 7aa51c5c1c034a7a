"""The preview through libzvxpreview (ctypes): a command stream drawn as PNG,
PDF or SVG, in memory or into files, with the report as a dict; and the label
check, its findings as a dict.

The library is found as ``libzvxpreview.so.1`` on the system's search path,
or at the path in ``ZVXPREVIEW_LIBRARY``. It is built where the preview is
(Linux).
"""
import ctypes
import json
import os
from typing import Any, Dict, List, NoReturn, Optional, Tuple, Union

_FORMATS = {None: 0, "png": 1, "pdf": 2, "svg": 3}
_OPTIONS_REFUSED = {-1, -2, -3}  # ZVXP_E_ARGUMENT, ZVXP_E_OPTIONS, ZVXP_E_PATH
_RESULT_GIVEN = {0, -5, -6}  # ZVXP_OK, ZVXP_E_ENCODE, ZVXP_E_WRITE
_CHECK_FAILED = 1  # ZVXP_CHECK_FAILED: the findings given


class _Options(ctypes.Structure):
    _fields_ = [("size", ctypes.c_size_t), ("format", ctypes.c_int), ("dpi", ctypes.c_int),
                ("scale", ctypes.c_int), ("rotate", ctypes.c_int), ("max_labels", ctypes.c_int),
                ("max_dots", ctypes.c_longlong), ("max_input", ctypes.c_size_t),
                ("strict", ctypes.c_int)]


# name: (restype, argtypes)
_SIGNATURES = {
    "zvxp_error_name": (ctypes.c_char_p, [ctypes.c_int]),
    "zvxp_error_text": (ctypes.c_char_p, [ctypes.c_int]),
    "zvxp_options_init": (ctypes.c_int, [ctypes.POINTER(_Options), ctypes.c_size_t]),
    "zvxp_render": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(_Options),
                                   ctypes.POINTER(ctypes.c_void_p)]),
    "zvxp_render_to_file": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(_Options),
                                           ctypes.c_char_p, ctypes.POINTER(ctypes.c_void_p)]),
    "zvxp_check": (ctypes.c_int, [ctypes.c_char_p, ctypes.c_size_t, ctypes.POINTER(_Options),
                                  ctypes.POINTER(ctypes.c_void_p)]),
    "zvxp_result_labels": (ctypes.c_size_t, [ctypes.c_void_p]),
    "zvxp_result_outputs": (ctypes.c_size_t, [ctypes.c_void_p]),
    "zvxp_result_output": (ctypes.POINTER(ctypes.c_ubyte),
                           [ctypes.c_void_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t)]),
    "zvxp_result_path": (ctypes.c_char_p, [ctypes.c_void_p, ctypes.c_size_t]),
    "zvxp_result_json": (ctypes.c_char_p, [ctypes.c_void_p]),
    "zvxp_result_message": (ctypes.c_char_p, [ctypes.c_void_p]),
    "zvxp_result_free": (None, [ctypes.c_void_p]),
}
_lib: Optional[ctypes.CDLL] = None


def preview_library() -> ctypes.CDLL:
    """The loaded libzvxpreview, every call with its argtypes and restype."""
    global _lib
    if _lib is None:
        lib = ctypes.CDLL(os.environ.get("ZVXPREVIEW_LIBRARY") or "libzvxpreview.so.1")
        for name, (restype, argtypes) in _SIGNATURES.items():
            fn = getattr(lib, name)
            fn.restype, fn.argtypes = restype, argtypes
        _lib = lib
    return _lib


class Preview:
    """What a render made: ``labels`` (label sets drawn), ``outputs`` (each
    file's bytes in memory: one per label for PNG and SVG, one document for
    PDF), ``files`` (the paths written, with ``path=``), ``report`` (the
    report as a dict: "labels", "labelsNotDrawn", "warnings",
    "approximations", "noEffect", "listings") and ``message`` (what failed)."""

    def __init__(self, lib: ctypes.CDLL, handle: ctypes.c_void_p) -> None:
        self.labels: int = lib.zvxp_result_labels(handle)
        self.outputs: List[bytes] = []
        self.files: List[str] = []
        for i in range(lib.zvxp_result_outputs(handle)):
            path = lib.zvxp_result_path(handle, i)
            if path is not None:
                self.files.append(os.fsdecode(path))
                continue
            size = ctypes.c_size_t()
            data = lib.zvxp_result_output(handle, i, ctypes.byref(size))
            self.outputs.append(ctypes.string_at(data, size.value) if size.value else b"")
        self.report: Dict[str, Any] = json.loads(lib.zvxp_result_json(handle).decode("ascii"))
        self.message: str = lib.zvxp_result_message(handle).decode("ascii", "replace")


class PreviewError(Exception):
    """The render failed: ``code``, ``name``, ``text``, and ``result`` (a
    Preview with the report and ``message``) where a label could not be
    encoded or a file not written; ``result`` is None otherwise."""

    def __init__(self, code: int, name: str, text: str, result: Optional[Preview] = None) -> None:
        self.code, self.name, self.text, self.result = code, name, text, result
        detail = ": " + result.message.strip().replace("\n", "; ") if result and result.message else ""
        super().__init__("%d %s: %s%s" % (code, name, text, detail))


# The C types of the options' numbers: what ctypes would silently cut is refused.
_RANGES = {ctypes.c_int: (-2 ** 31, 2 ** 31 - 1), ctypes.c_longlong: (-2 ** 63, 2 ** 63 - 1),
           ctypes.c_size_t: (0, 2 ** (8 * ctypes.sizeof(ctypes.c_size_t)) - 1)}
_NUMBERS = {name: _RANGES[ctype] for name, ctype in _Options._fields_
            if name not in ("size", "format", "strict")}


def _prepare(function: str, data: Any, format: Optional[str], strict: bool = False,  # noqa: A002
             **numbers: Optional[int]) -> Tuple[ctypes.CDLL, bytes, _Options, str]:
    """The library, the stream as bytes, the options of a call (`numbers`:
    None for the library's default) and how they were asked, for messages.
    What ctypes would misread or cut is refused here."""
    from . import ZvxInputError

    if not isinstance(data, (bytes, bytearray, memoryview)):
        raise TypeError("%s: data must be bytes-like, not %s" % (function, type(data).__name__))
    key = format.lower() if isinstance(format, str) else format
    if key not in _FORMATS:
        raise ZvxInputError("%s: format %r: one of 'png', 'pdf', 'svg'" % (function, format))
    lib = preview_library()
    options = _Options()
    if lib.zvxp_options_init(ctypes.byref(options), ctypes.sizeof(options)) != 0:
        raise PreviewError(-2, "ZVXP_E_OPTIONS", "the library's options differ from this package's")
    options.format = _FORMATS[key]
    options.strict = 1 if strict else 0
    for name, value in numbers.items():
        if value is None:
            continue
        if isinstance(value, bool) or not isinstance(value, int):
            raise TypeError("%s: %s must be an int, not %s" % (function, name, type(value).__name__))
        low, high = _NUMBERS[name]
        if not low <= value <= high:
            raise ZvxInputError("%s: %s %d does not fit its C type" % (function, name, value))
        setattr(options, name, value)
    shown = ([("format", format)] if format is not None else []) + list(numbers.items())
    asked = ", ".join("%s=%r" % kv for kv in shown)
    return lib, bytes(data), options, asked


def preview(data: Union[bytes, bytearray, memoryview], format: Optional[str] = None,  # noqa: A002
            dpi: int = 203, scale: int = 1, rotate: int = 0, max_labels: Optional[int] = None,
            max_dots: Optional[int] = None, max_input: Optional[int] = None,
            path: Union[None, str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"] = None) -> Preview:
    """Draws the labels the command stream `data` (bytes) prints.

    format: "png", "pdf" or "svg"; None: PNG, or with `path` the path's
    extension. dpi: the printer's resolution, 203, 300 or 600 (its dots,
    resident fonts and default label size, and the size the files state).
    scale: pixels per dot of a PNG, 1..16. rotate: 0, 90, 180 or 270 degrees clockwise.
    max_labels, max_dots, max_input: the render's bounds (None: the
    library's defaults). path: write the files there (one label or a PDF:
    the path itself; several: NAME-1.EXT, NAME-2.EXT, ...), each made new
    and renamed into place, in place of giving their bytes.

    Returns a Preview. An argument the library refuses raises ZvxInputError
    (a ValueError); a label that cannot be encoded or a file that cannot be
    written raises PreviewError with the Preview as ``result``."""
    lib, data, options, asked = _prepare("preview", data, format, dpi=dpi, scale=scale, rotate=rotate,
                                         max_labels=max_labels, max_dots=max_dots, max_input=max_input)
    handle = ctypes.c_void_p()
    if path is None:
        code = lib.zvxp_render(data, len(data), ctypes.byref(options), ctypes.byref(handle))
    else:
        code = lib.zvxp_render_to_file(data, len(data), ctypes.byref(options), os.fsencode(path),
                                       ctypes.byref(handle))
    try:
        result = Preview(lib, handle) if handle.value and code in _RESULT_GIVEN else None
    finally:
        lib.zvxp_result_free(handle)
    if code == 0 and result is not None:
        return result
    _raise(lib, "preview", code, asked, result)


def _raise(lib: ctypes.CDLL, function: str, code: int, asked: str,
           result: Optional[Preview] = None) -> NoReturn:
    """Raises what a call's failing `code` means: ZvxInputError for what the
    library refused, else PreviewError with `result`."""
    from . import ZvxInputError

    name, text = lib.zvxp_error_name(code).decode("ascii"), lib.zvxp_error_text(code).decode("ascii")
    if code in _OPTIONS_REFUSED:
        raise ZvxInputError("%s: %s: %s (%s)" % (function, name, text, asked))
    raise PreviewError(code, name, text, result)


class CheckReport(Dict[str, Any]):
    """The check's findings as ``zvxlab check --json`` gives them, a dict:
    "passed", "strict", "readBack", the counts "errors", "warnings",
    "advice", "findings" (each with "label", "line", "field", "symbology",
    "severity", "check", "text") and the render's "report"; ``failed`` is
    ``not self["passed"]``."""

    @property
    def failed(self) -> bool:
        return not self["passed"]


def check(data: Union[bytes, bytearray, memoryview], strict: bool = False, dpi: int = 203,
          max_labels: Optional[int] = None, max_dots: Optional[int] = None,
          max_input: Optional[int] = None) -> CheckReport:
    """Checks each label the command stream `data` (bytes) prints: per label
    and field, what will not print or scan as meant (fields off the label,
    quiet zones, overlaps, module sizes, ...).

    strict: warnings fail the check too. dpi: the printer's resolution, 203,
    300 or 600 (module sizes are in its dots). max_labels, max_dots,
    max_input: the render's bounds (None: the library's defaults). Barcodes
    are not read back here ("readBack" is False); ``zvxlab check`` does that.

    Returns a CheckReport (a dict) whether the labels pass or fail: see its
    ``failed``. An argument the library refuses raises ZvxInputError."""
    lib, data, options, asked = _prepare("check", data, None, strict=strict, dpi=dpi,
                                         max_labels=max_labels, max_dots=max_dots, max_input=max_input)
    handle = ctypes.c_void_p()
    code = lib.zvxp_check(data, len(data), ctypes.byref(options), ctypes.byref(handle))
    try:
        found = handle.value and code in (0, _CHECK_FAILED)
        result = CheckReport(json.loads(lib.zvxp_result_json(handle).decode("ascii"))) if found else None
    finally:
        lib.zvxp_result_free(handle)
    if result is None:
        _raise(lib, "check", code, asked)
    return result
