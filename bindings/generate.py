#!/usr/bin/env python3
"""Reads the public headers (zvxlab.h, zvx.h, zvxlab_codes.h) and the printer's
limits (src/commands/printer_limits.h) and writes what the language bindings
need from them: every export's signature and reference (its comment block),
the version, the result codes with their names and texts, and the longest
text of each field.

    generate.py python ROOT OUT   the data module of the Python package: the
                                  calls, typed, with their docstrings
    generate.py csharp ROOT OUT   the DllImport declarations and constants for C#

ROOT is the source tree (or a copy holding those three files). The headers
are the one source: a binding never types a signature, a code or a limit of
its own. Beside them, this file holds the checks both bindings make before a
call (which limit each field has, buffer reads, the font argument), written
once here.
"""
import keyword
import os
import re
import sys
import textwrap

PROTOTYPE = re.compile(r"ZVX_API\s+(int|void)\s+ZVX_CALL\s+(\w+)\s*\(([^)]*)\);", re.S)
# The comment right before a prototype: its reference ("/** ... */", or a plain "/* ... */").
COMMENT = re.compile(r"/\*\*?((?:[^*]|\*(?!/))*)\*/\s*$")
CODE = re.compile(r'X\((-?\d+), (\w+), "((?:[^"\\]|\\.)*)", "((?:[^"\\]|\\.)*)"\)')
# A builder of a label in memory (zvx.h): its arguments after the label, and
# the classic export whose bytes it appends ("Appends the bytes X sends", or
# "as X sends").
LABEL_PROTOTYPE = re.compile(r"ZVX_PUBLIC\s+int\s+ZVX_CDECL\s+(zvx_label_\w+)\s*\(\s*zvx_label\*\s*label\s*"
                             r"(?:,([^)]*))?\);", re.S)
LABEL_CLASSIC = re.compile(r"(?:Appends the bytes|as)\s+(\w+)\s+sends")
PARAM = re.compile(r"^(const char\*|const void\*|char\*|unsigned int|int|char|size_t)\s*(\w+)$")
LIMIT = re.compile(r"inline constexpr [\w:]+ (k\w+) = (\d+);")

# The longest text each field takes, in bytes: the constant of
# printer_limits.h the library refuses longer ones by. The bindings refuse
# them before the call.
LIMITS = {
    ("ZVX_DrawText", "text"): "kMaxQuotedText",
    ("ZVX_DrawBarcode", "data"): "kMaxQuotedText",
    ("ZVX_DefineVariable", "prompt"): "kMaxQuotedText",
    ("ZVX_DefineCounter", "step"): "kMaxQuotedText",
    ("ZVX_DefineCounter", "prompt"): "kMaxQuotedText",
    ("ZVX_DrawBar2D_Pdf417", "data"): "kMaxPdf417Data",
    **{(f, "name"): "kMaxStoredName" for f in ("ZVX_FormDownload", "ZVX_FormDel", "ZVX_ExecForm",
                                               "ZVX_PcxGraphicsDel", "ZVX_PcxGraphicsDownload",
                                               "ZVX_DrawPcxGraphics", "ZVX_DrawTextTrueTypeW")},
}

# Calls that read a count of bytes from their buffer: the arguments whose
# product is the count. The bindings refuse a shorter buffer.
READS = {"Pulse": ("length",), "ZVX_DrawBinGraphics": ("width", "height")}

# The argument that is a resident font: 1..5 as numbers, never the digits.
FONT = ("ZVX_DrawText", "font")

# Failures a call returns without recording them in the register whose
# detail the library keeps all the same (GetErrDetail describes them): every
# failure of a call given None, else the codes listed. Any other code the
# register does not hold has only its own text.
DETAIL_UNRECORDED = {"OpenPort": None, "ChangeCopies": None,
                     "OurSendFile": ("ZVX_E_FILE_NOT_OPENED", "ZVX_E_FILE_READ")}


def _unescape(text):
    return re.sub(r"\\(.)", r"\1", text)


def _posix_only_ranges(header):
    """Spans of the header inside `#if !defined(_WIN32)` ... `#endif`."""
    return [(m.start(), m.end()) for m in re.finditer(r"#if !defined\(_WIN32\).*?#endif", header, re.S)]


def _plain(text):
    """Doxygen's markup as text: a reference as its words, no group marks."""
    text = re.sub(r'@ref \w+ "([^"]*)"', r"\1", text)
    return re.sub(r"@(?:ref|p) (\w+)", r"\1", text).replace("@{", "").replace("@}", "")


def read_doc(comment):
    """(text, {parameter: meaning}, returns) of an export's comment block:
    the text before its first tag (paragraphs apart by a blank line, a
    table's rows a line each), each "@param NAME meaning" and the "@return"
    text, each with its lines joined."""
    lines = [_plain(re.sub(r"^\s*\*? ?", "", line)).rstrip() for line in comment.strip().splitlines()]
    blocks = [[]]
    for line in lines:
        if re.match(r"@(param|return)\b", line):
            blocks.append([])
        blocks[-1].append(line)
    paragraphs, words = [], []
    for line in blocks[0] + [""]:
        if line.startswith("|") or not line:
            if words:
                paragraphs.append(" ".join(words))
                words = []
            if not line and paragraphs and paragraphs[-1]:
                paragraphs.append("")
            elif line and not re.fullmatch(r"[|\- ]+", line):
                paragraphs.append(line)
        else:
            words.extend(line.split())
    text = "\n".join(paragraphs).strip()
    params, returns = {}, ""
    for block in blocks[1:]:
        tag, _, body = " ".join(" ".join(block).split()).partition(" ")
        if tag == "@param":
            name, _, meaning = body.partition(" ")
            params[name] = meaning
        else:
            returns = body
    return text, params, returns


# A label call's argument that has another name in its classic export.
LABEL_ARGS = {("zvx_label_raw", "size"): "length"}


def _params(function, params):
    """((C type, name), ...) of a prototype's parameter list."""
    args = []
    if params and params.strip() != "void":
        for param in params.split(","):
            p = PARAM.match(" ".join(param.split()))
            if not p:
                raise SystemExit("%s: parameter %r has no binding type" % (function, param))
            args.append((p.group(1), p.group(2)))
    return tuple(args)


def read_labels(header, functions):
    """(label call, classic export, ((C type, classic argument name), ...)) of
    every builder of zvx.h. Each takes its classic export's arguments, less
    those it has no use for (reserved), under the same names."""
    classic = {f[0]: f for f in functions}
    labels = []
    for m in LABEL_PROTOTYPE.finditer(header):
        name = m.group(1)
        comment = COMMENT.search(header, 0, m.start())
        found = LABEL_CLASSIC.search(comment.group(1)) if comment else None
        if not found or found.group(1) not in classic:
            raise SystemExit("zvx.h: %s names no export of zvxlab.h whose bytes it appends" % name)
        args = tuple((t, LABEL_ARGS.get((name, a), a)) for t, a in _params(name, m.group(2)))
        known = {a for _, a in classic[found.group(1)][2]}
        if not {a for _, a in args} <= known:
            raise SystemExit("zvx.h: %s has arguments %s lacks" % (name, found.group(1)))
        labels.append((name, found.group(1), args))
    return labels


def read_api(root):
    def read(*path):
        with open(os.path.join(root, *path), encoding="utf-8") as f:
            return f.read()

    header = read("include", "zvxlab.h")
    codes_header = read("include", "zvxlab_codes.h")
    values = dict(LIMIT.findall(read("src", "commands", "printer_limits.h")))
    if not set(LIMITS.values()) <= set(values):
        raise SystemExit("generate.py: limits printer_limits.h lacks: %s"
                         % (set(LIMITS.values()) - set(values)))
    limits = {field: int(values[name]) for field, name in LIMITS.items()}

    version = tuple(
        int(re.search(r"#define ZVXLAB_VERSION_%s (\d+)" % part, header).group(1))
        for part in ("MAJOR", "MINOR", "PATCH")
    )
    posix_only = _posix_only_ranges(header)
    functions, docs = [], {}
    for m in PROTOTYPE.finditer(header):
        restype, name, params = m.groups()
        args = _params("zvxlab.h: " + name, params)
        only_posix = any(a <= m.start() < b for a, b in posix_only)
        functions.append((name, restype, tuple(args), only_posix))
        comment = COMMENT.search(header, 0, m.start())
        docs[name] = read_doc(comment.group(1)) if comment else ("", {}, "")
    names = {(f, a) for f, _, args, _ in functions for t, a in args if t == "const char*"}
    if not set(LIMITS) <= names:
        raise SystemExit("generate.py: limits for arguments zvxlab.h lacks: %s" % (set(LIMITS) - names))

    codes = [(int(v), n, _unescape(fn), _unescape(t)) for v, n, fn, t in CODE.findall(codes_header)]
    cancelled_max = int(re.search(r"#define ZVX_CANCELLED_AFTER_MAX_BYTES (\d+)", codes_header).group(1))

    def fallbacks(function):
        body = re.search(r"%s\(int code\) \{(.*?)\n\}" % function, codes_header, re.S).group(1)
        ok = re.search(r'case 0:\s*return "([^"]*)";', body)
        other = re.search(r'\?\s*"([^"]*)"\s*:\s*"([^"]*)";', body)
        return (ok.group(1) if ok else None,) + other.groups()

    return {
        "version": version,
        "functions": functions,
        "docs": docs,
        "codes": codes,
        "cancelled_max": cancelled_max,
        # (for 0, for a cancelled send, for anything else)
        "names": fallbacks("zvx_result_name"),
        "texts": fallbacks("zvx_result_text"),
        "limits": limits,
        "labels": read_labels(read("include", "zvx.h"), functions),
    }


# ---- Python ----------------------------------------------------------------------

# Python names where the mechanical one (CamelCase to snake_case) reads badly.
PYTHON_NAMES = {
    "ZVX_EnableFlASH": "enable_flash",
    "ZVX_DisableFLASH": "disable_flash",
    "ZVX_PrintConfigunation": "print_configuration",
    "ZVX_DrawBar2D_Pdf417": "draw_pdf417",
    "ZVX_DrawTextTrueTypeW": "draw_truetype_text",
    "OurSendFile": "send_file",
    "SetPCComPort": "set_com_port",
}

# Defaults of the Python calls' arguments, where a builder has an obvious
# one: by argument name wherever it appears, and by (function, argument).
NAME_DEFAULTS = {"rotation": "0", "hMultiplier": "1", "vMultiplier": "1", "style": '"N"', "reserved": "0"}
CALL_DEFAULTS = {
    ("ZVX_PrintLabel", "copies"): "1",
    ("ZVX_PrintLabelAuto", "copies"): "1",
    # 0: the printer's choice, or chosen to fit the data; a whole symbol, unrotated
    **{("ZVX_DrawBar2D_Pdf417", a): "0" for a in ("compaction", "moduleWidth", "rows", "columns", "truncated",
                                                  "orientation")},
    **{("ZVX_DrawTextTrueTypeW", a): "0" for a in ("height", "width", "direction", "weight", "italic",
                                                   "underline", "strikeOut")},
}
# An argument that is None by default and then the byte length of another.
LENGTH_OF = {("Pulse", "length"): "data"}

# Calls the package writes itself: the exports of the connection and the
# error register (module functions, no methods of a connection), and those
# that write into the caller's buffers (the package hands back their texts).
# Under their C names they are generated like every other export.
MODULE_CALLS = ("OpenPort", "ClosePort", "GetErrState", "RequestAbort")
UNCHECKED = ("GetErrState",)

PYTHON_TYPES = {"int": "int", "unsigned int": "int", "size_t": "int", "char": "Char", "const char*": "Text",
                "const void*": "Data", "char*": "OutBuffer"}


def python_name(name):
    """The Python name of an export: open_port for OpenPort, draw_text for ZVX_DrawText."""
    if name in PYTHON_NAMES:
        return PYTHON_NAMES[name]
    return snake_case(name[4:] if name.startswith("ZVX_") else name)


def snake_case(name):
    out = "".join("_" + c.lower() if c.isupper() and i else c.lower() for i, c in enumerate(name))
    return out + "_" if keyword.iskeyword(out) else out


def _python_type(function, ctype, arg):
    if (function, arg) == FONT:
        return "Font"
    if ctype == "const char*" and arg == "path":
        return "Path"
    return PYTHON_TYPES[ctype]


def _docstring(doc, rename, defaults, tail, length_of):
    """The docstring of a call, from its reference: the text, then each
    argument's meaning and default, what it returns, and `tail`."""
    text, params, returns = doc
    def named(t):
        for c_name, py_name in rename.items():
            if c_name != py_name:
                t = re.sub(r"\b%s\b" % re.escape(c_name), py_name, t)
        return t
    lines = named(text).split("\n") if text else ["(no reference)"]
    if params or defaults:
        lines.append("")
        lines.append("Args:")
        for c_name, py_name in rename.items():
            meaning = named(params.get(c_name, ""))
            if c_name in defaults:
                default = defaults[c_name]
                if default == "None" and py_name in length_of:
                    default = "None: the length of %s" % length_of[py_name]
                meaning += (" " if meaning else "") + "(default %s)" % default
            if meaning:
                lines.append("    %s: %s" % (py_name, meaning))
    if returns:
        lines += ["", "Returns: " + named(returns)]
    if tail:
        lines += ["", tail]
    wrapped = []
    for line in lines:
        if line.startswith("|"):  # a table's row stays as it is
            wrapped.append(line)
            continue
        # An argument's lines after its first are indented further.
        indent = len(line) - len(line.lstrip())
        wrapped.extend(textwrap.wrap(line, 88, subsequent_indent=" " * (indent + 4 if indent else 0)) or [""])
    body = "\n".join(("        " + w if w else "") for w in wrapped).replace("\\", "\\\\")
    return '        """' + body.lstrip() + '\n        """'


def _python_call(api, name, restype, args, method, label=None):
    """A call's definition: a method of Calls (Python names and argument
    names, defaults, checked) or a module function (the C names, returning
    what the export returns); with `label`, the method of LabelCalls that
    appends through that call of zvx.h what the export `name` sends."""
    doc = api["docs"].get(name, ("", {}, ""))
    if method:
        rename = {a: snake_case(a) for _, a in args}
        defaults = {a: NAME_DEFAULTS.get(a) or CALL_DEFAULTS.get((name, a)) for _, a in args}
        defaults.update({a: "None" for f, a in LENGTH_OF if f == name})
        defaults = {a: d for a, d in defaults.items() if d is not None}
    else:
        rename, defaults = {a: a for _, a in args}, {}
    types = {a: _python_type(name, t, a) for t, a in args}
    types.update({a: "Optional[int]" for f, a in LENGTH_OF if f == name and method})
    result = "None" if restype == "void" else "int"
    first = "self, " if method else ""
    check = "check: Optional[bool] = None" if method and name not in UNCHECKED else ""
    # Defaults only after the arguments that have none: otherwise the call
    # keeps every argument in the C order, those without a default marked
    # REQUIRED, and its overloads tell a type checker the two ways to call it.
    names = [a for _, a in args]
    needed = [a for a in names if a not in defaults]
    suffix = all(a in defaults for a in names[len(needed):]) and names[:len(needed)] == needed
    out = []
    def signature(params, keyword_from=None):
        parts = []
        for i, a in enumerate(params):
            if i == keyword_from:
                parts.append("*")
            parts.append("%s: %s%s" % (rename[a], types[a], params[a]))
        if check:
            if keyword_from is None or keyword_from >= len(params):
                parts.append("*")
            parts.append(check)
        return "(%s%s) -> %s" % (first, ", ".join(parts), result)
    py = python_name(name) if method else name
    indent = "    " if method else ""
    if suffix:
        params = {a: (" = %s" % defaults[a] if a in defaults else "") for a in names}
        out.append("%sdef %s%s:" % (indent, py, signature(params)))
    else:
        lead = names.index(next(a for a in names if a in defaults))
        out.append("%s@overload" % indent)
        out.append("%sdef %s%s: ..." % (indent, py, signature({a: "" for a in names})))
        out.append("%s@overload" % indent)
        out.append("%sdef %s%s: ..." % (indent, py, signature(
            {a: (" = %s" % defaults[a] if a in defaults else "") for a in names}, lead)))
        params = {a: (" = %s" % defaults[a] if a in defaults else (" = REQUIRED" if i >= lead else ""))
                  for i, a in enumerate(names)}
        out.append("%sdef %s%s:" % (indent, py, signature(params)))
    if label:
        tail = ("Appends these bytes to the label (%s). A result other than 0 raises ZvxError and appends "
                "nothing, unless check is False (or, with check None, the label or the module does not "
                "check)." % label)
    elif method:
        tail = ("A result other than 0 raises ZvxError, unless check is False (or, with check None, "
                "the connection or the module does not check).")
    else:
        tail = "The export itself%s." % ("" if result == "None" else ": its result as it returns it, never raised")
    length_of = {rename[a]: rename[b] for (f, a), b in LENGTH_OF.items() if f == name and method}
    docstring = _docstring(doc, rename, defaults, tail, length_of)
    out.append(docstring if method else "\n".join(l[4:] for l in docstring.split("\n")))
    body = indent + "    "
    if not suffix:
        missing = [a for i, a in enumerate(names) if i >= lead and a not in defaults]
        out.append('%s_needed("%s", %s)' % (body, py, ", ".join("%s=%s" % (rename[a], rename[a]) for a in missing)))
    for f, a in LENGTH_OF:
        if f == name and method:
            out.append("%sif %s is None:" % (body, rename[a]))
            out.append("%s    %s = memoryview(%s).nbytes" % (body, rename[a], rename[LENGTH_OF[(f, a)]]))
    values = "(%s%s)" % (", ".join(rename[a] for a in names), "," if len(names) == 1 else "")
    how = ("False" if name in UNCHECKED else "self.check if check is None else check") if method else "False"
    call = ('self._append(%s, "%s", "%s", %s)' % (how, label, name, values) if label
            else '_run(%s, "%s", %s)' % (how, name, values))
    out.append("%s%s%s" % (body, "" if result == "None" else "return ", call))
    return "\n".join(out)


def python_module(api):
    known = {(f, a) for f, _, args, _ in api["functions"] for _, a in args}
    unknown = ({a for a in NAME_DEFAULTS if a not in {a for _, a in known}}
               | {k for k in list(CALL_DEFAULTS) + list(LENGTH_OF) if k not in known}
               | {n for n in PYTHON_NAMES if n not in {f[0] for f in api["functions"]}})
    if unknown:
        raise SystemExit("generate.py: the Python names and defaults name what zvxlab.h lacks: %s" % unknown)
    out = ['"""The exports of the library as Python calls, with their result codes and',
           "limits. Generated by bindings/generate.py from zvxlab.h, zvx.h and",
           'zvxlab_codes.h: do not edit."""',
           "import os",
           "from typing import Any, Callable, Dict, Optional, Tuple, Union, overload",
           ""]
    out.append("VERSION = %r" % (api["version"],))
    out.append("CANCELLED_AFTER_MAX_BYTES = %d" % api["cancelled_max"])
    out.append("# (for 0, for a cancelled send, for any other value)")
    out.append("FALLBACK_NAMES: Tuple[Optional[str], str, str] = %r" % (api["names"],))
    out.append("FALLBACK_TEXTS: Tuple[Optional[str], str, str] = %r" % (api["texts"],))
    out.append("# (function, argument) -> the longest text the field takes, in bytes")
    out.append("LIMITS: Dict[Tuple[str, str], int] = %r" % (api["limits"],))
    out.append("# function -> the arguments whose product is the count of bytes it reads")
    out.append("READS: Dict[str, Tuple[str, ...]] = %r" % (READS,))
    out.append("FONT = %r" % (FONT,))
    values = {n: v for v, n, _, _ in api["codes"]}
    out.append("# function -> the unrecorded failures whose detail the library keeps (None: all)")
    out.append("DETAIL_UNRECORDED: Dict[str, Optional[Tuple[int, ...]]] = %r" % (
        {f: None if codes is None else tuple(values[c] for c in codes)
         for f, codes in DETAIL_UNRECORDED.items()},))
    out.append("# export -> its Python name")
    out.append("PYTHON_NAMES = {")
    out.extend("    %r: %r," % (f[0], python_name(f[0])) for f in api["functions"])
    out.append("}")
    out.append("")
    out.append("# The result codes")
    out.append("ZVX_OK = 0")
    out.extend("%s = %d" % (n, v) for v, n, _, _ in api["codes"])
    out.append("")
    out.append("# (label call of zvx.h, the export whose bytes it appends, ((C type, argument name), ...))")
    out.append("LABEL_FUNCTIONS: Tuple[Tuple[str, str, Tuple[Tuple[str, str], ...]], ...] = (")
    out.extend("    %r," % (fn,) for fn in api["labels"])
    out.append(")")
    out.append("")
    out.append("# (value, name, functions, meaning)")
    out.append("CODES: Tuple[Tuple[int, str, str, str], ...] = (")
    out.extend("    %r," % (code,) for code in api["codes"])
    out.append(")")
    out.append("")
    out.append("# (name, result type, ((C type, argument name), ...), Linux only)")
    out.append("FUNCTIONS: Tuple[Tuple[str, str, Tuple[Tuple[str, str], ...], bool], ...] = (")
    out.extend("    %r," % (fn,) for fn in api["functions"])
    out.append(")")
    out.append(PYTHON_PRELUDE)
    methods = [f for f in api["functions"] if f[1] == "int" and f[0] not in MODULE_CALLS
               and not any(t == "char*" for t, _ in f[2])]
    out.append("class Calls:")
    out.append('    """The library\'s calls that build and send, as methods with their arguments\'')
    out.append("    names. check: whether a result other than 0 raises ZvxError (None: as the")
    out.append('    module does, see set_check)."""')
    out.append("")
    out.append("    check: Optional[bool] = None")
    for name, restype, args, _ in methods:
        out.append("")
        out.append(_python_call(api, name, restype, args, True))
    out.append("")
    out.append("")
    out.append("class LabelCalls:")
    out.append('    """The builders as methods of a label in memory (zvx.h): the same names,')
    out.append("    arguments and checks as those of Calls, appending the bytes the connection")
    out.append('    would send."""')
    out.append("")
    out.append("    check: Optional[bool] = None")
    out.append("")
    out.append("    def _append(self, check: Optional[bool], label_call: str, export: str, args: Tuple[Any, ...]) -> int:")
    out.append("        raise NotImplementedError")
    for label, name, args in api["labels"]:
        out.append("")
        out.append(_python_call(api, name, "int", args, True, label))
    out.append("")
    out.append("")
    out.append("# The same calls as module functions: the module's own connection.")
    out.append("_MODULE = Calls()")
    for name, _, _, _ in methods:
        out.append("%s = _MODULE.%s" % (python_name(name), python_name(name)))
    out.append("")
    out.append("")
    out.append("# ---- the exports under their C names, results as they are ----------------------")
    for name, restype, args, _ in api["functions"]:
        out.append("")
        out.append("")
        out.append(_python_call(api, name, restype, args, False))
    out.append("")
    out.append("")
    out.append("__all__ = [")
    out.append("    'ZVX_OK',")
    out.extend("    %r," % n for _, n, _, _ in api["codes"])
    out.extend("    %r," % python_name(f[0]) for f in methods)
    out.extend("    %r," % f[0] for f in api["functions"])
    out.append("]")
    return "\n".join(out) + "\n"


PYTHON_PRELUDE = '''
Char = Union[str, bytes, int]  # one character, or its byte value
Font = Union[int, str, bytes]  # a resident font 1..5 (the number), or a letter
Text = Union[str, bytes]
Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
Data = Union[bytes, bytearray, memoryview]
OutBuffer = Any  # a bytearray or a ctypes array the call writes into, or None

# Runs an export: (check, name, arguments) -> its result, raising ZvxError
# when checked and the result is not 0. Set by the package.
_run: Callable[[Optional[bool], str, Tuple[Any, ...]], int]


class _Required:
    def __repr__(self) -> str:
        return "<required>"


# The default of an argument that has none, where arguments after it have one.
REQUIRED: Any = _Required()


def _needed(function: str, **values: Any) -> None:
    missing = [name for name, value in values.items() if value is REQUIRED]
    if missing:
        raise TypeError("%s() missing required argument%s: %s"
                        % (function, "s" if len(missing) > 1 else "", ", ".join(missing)))

'''


# char*: a buffer the call writes a text into (the caller's byte[]).
CSHARP_TYPES = {"int": "int", "unsigned int": "uint", "char": "byte", "const char*": "string",
                "const void*": "byte[]", "char*": "byte[]", "void": "void"}


# A Connection's methods where the export's own spelling is wrong or reads
# badly: the method by this name as well, beside the one with the export's
# spelling (the same names as the Python package's).
CSHARP_NAMES = {
    "ZVX_EnableFlASH": "EnableFlash",
    "ZVX_DisableFLASH": "DisableFlash",
    "ZVX_PrintConfigunation": "PrintConfiguration",
    "ZVX_DrawBar2D_Pdf417": "DrawPdf417",
    "ZVX_DrawTextTrueTypeW": "DrawTrueTypeText",
    "OurSendFile": "SendFile",
    "SetPCComPort": "SetComPort",
}


def _csharp_string(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def _csharp_doc(doc, indent, note=""):
    """The XML documentation comment of a call, from its reference: the text
    and `note` as the summary, each parameter's meaning, what it returns."""
    text, params, returns = doc
    def xml(t):
        return t.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    parts = ["<summary>%s</summary>" % xml(" ".join(t for t in (text, note) if t))]
    parts += ['<param name="%s">%s</param>' % (n, xml(m)) for n, m in params.items()]
    if returns:
        parts.append("<returns>%s</returns>" % xml(returns))
    prefix = " " * indent + "/// "
    return [prefix + line for part in parts
            for line in textwrap.wrap(part, 110 - len(prefix), break_long_words=False, break_on_hyphens=False)]


def csharp_source(api):
    exports = {f[0] for f in api["functions"]}
    unknown = (set(CSHARP_NAMES) - exports) | (set(DETAIL_UNRECORDED) - exports) | (
        {c for codes in DETAIL_UNRECORDED.values() for c in codes or ()} - {n for _, n, _, _ in api["codes"]})
    if unknown:
        raise SystemExit("generate.py: the C# names and the detail's calls name what the headers lack: %s"
                         % unknown)
    out = [
        "// Generated by bindings/generate.py from zvxlab.h and zvxlab_codes.h: do not edit.",
        "using System;",
        "using System.Runtime.InteropServices;",
        "",
        "namespace ZvxlabSharp",
        "{",
        "    public static partial class Zvxlab",
        "    {",
    ]
    for part, value in zip(("Major", "Minor", "Patch"), api["version"]):
        out.append("        /// <summary>The library's version: its %s number.</summary>" % part.lower())
        out.append("        public const int Version%s = %d;" % (part, value))
    out.append("        /// <summary>The largest byte count a cancelled send reports: it returns minus the bytes"
               " that went out.</summary>")
    out.append("        public const int ZVX_CANCELLED_AFTER_MAX_BYTES = %d;" % api["cancelled_max"])
    out.append("        /// <summary>Success.</summary>")
    out.append("        public const int ZVX_OK = 0;")
    for value, name, _, text in api["codes"]:
        out.extend(_csharp_doc((text, {}, ""), 8))
        out.append("        public const int %s = %d;" % (name, value))
    out.append("")
    out.append("        // (value, name, meaning) of every code but ZVX_OK.")
    out.append("        static readonly (int Value, string Name, string Text)[] Codes =")
    out.append("        {")
    for value, name, _, text in api["codes"]:
        out.append("            (%d, %s, %s)," % (value, _csharp_string(name), _csharp_string(text)))
    out.append("        };")
    for field, values in (("Names", api["names"]), ("Texts", api["texts"])):
        out.append("        // For 0, for a cancelled send, for any other value.")
        out.append("        static readonly string[] Fallback%s = { %s };"
                   % (field, ", ".join(_csharp_string(v or "") for v in values)))
    out.append("        // Whether the library keeps the detail of a failure `function` returned")
    out.append("        // without recording it in the register.")
    kept = ["function == %s%s" % (_csharp_string(f), "" if codes is None else " && (%s)"
                                  % " || ".join("code == %s" % c for c in codes))
            for f, codes in DETAIL_UNRECORDED.items()]
    out.append("        internal static bool DetailUnrecorded(string function, int code) =>")
    out.append("            %s;" % " ||\n            ".join("(%s)" % k for k in kept))
    out.append("")
    for name, restype, args, only_posix in api["functions"]:
        # The exports as they are; where texts are taken, once more with
        # byte[] for them (NUL-terminated bytes in the library's code page).
        variants = [[CSHARP_TYPES[t] for t, _ in args]]
        if any(t == "const char*" for t, _ in args):
            variants.append(["byte[]" if t == "const char*" else CSHARP_TYPES[t] for t, _ in args])
        for types in variants:
            out.extend(_csharp_doc(api["docs"][name], 8, "Linux only: the library for Windows has no such export."
                                   if only_posix else ""))
            out.append("        [DllImport(Library, EntryPoint = %s, CallingConvention = CallingConvention.Winapi,"
                       % _csharp_string(name))
            out.append("                   CharSet = CharSet.Ansi, ExactSpelling = true)]")
            params = ", ".join("%s %s" % (t, a) for t, (_, a) in zip(types, args))
            out.append("        public static extern %s %s(%s);" % (CSHARP_TYPES[restype], name, params))
    out.append("    }")
    out.append("")
    out.append("    public sealed partial class Connection")
    out.append("    {")
    for name, restype, args, only_posix in api["functions"]:
        if restype != "int" or name in ("OpenPort", "GetErrState") or only_posix:
            continue
        params = ", ".join("%s %s" % ("string" if t == "const char*" else CSHARP_TYPES[t], a) for t, a in args)
        values = [_csharp_value(api, name, t, a) for t, a in args]
        methods = [name[4:] if name.startswith("ZVX_") else name]
        if name in CSHARP_NAMES:
            methods.append(CSHARP_NAMES[name])
        for method in methods:
            out.extend(_csharp_doc(api["docs"][name], 8, "(%s, its arguments checked: ZvxlabInputException, nothing"
                                   " sent; a result other than 0 throws ZvxlabException when the connection"
                                   " checks.)" % name))
            out.append("        public int %s(%s) =>" % (method, params))
            out.append("            Done(%s, Zvxlab.%s(%s));" % (_csharp_string(name), name, ", ".join(values)))
    out.append("    }")
    out.extend(_csharp_labels(api))
    out.append("}")
    return "\n".join(out) + "\n"


def _csharp_value(api, name, t, a):
    """The C# expression that hands argument `a` (C type `t`) of export
    `name` to its DllImport, checked as the bindings check it."""
    if t == "const char*":
        return "Zvxlab.Text(%s, %s, %s, %d)" % (_csharp_string(name), _csharp_string(a), a,
                                                api["limits"].get((name, a), 0))
    if t == "const void*" and name in READS:
        return "Zvxlab.Buffer(%s, %s, (long)%s)" % (_csharp_string(name), a, " * (long)".join(READS[name]))
    if t == "size_t":
        return "Size(%s, %s)" % (_csharp_string(name), a)
    if (name, a) == FONT:
        return "Zvxlab.Font(%s, %s)" % (_csharp_string(name), a)
    return a


def _csharp_labels(api):
    """The builders of zvx.h: their DllImports (Zvx), and a Label's methods of
    the Connection's names, checked the same way."""
    out = ["", "    static partial class Zvx", "    {"]
    for label, _, args in api["labels"]:
        params = ", ".join(["IntPtr label"] + ["%s %s" % ("UIntPtr" if t == "size_t" else
                                                          "byte[]" if t == "const char*" else CSHARP_TYPES[t], a)
                                               for t, a in args])
        out.append("        [DllImport(Library, EntryPoint = %s, CallingConvention = CallingConvention.Cdecl,"
                   " ExactSpelling = true)]" % _csharp_string(label))
        out.append("        internal static extern int %s(%s);" % (label, params))
    out += ["    }", "", "    public sealed partial class Label", "    {"]
    for label, name, args in api["labels"]:
        params = ", ".join("%s %s" % ("string" if t == "const char*" else "int" if t == "size_t" else CSHARP_TYPES[t], a)
                           for t, a in args)
        values = ["Handle"] + [_csharp_value(api, name, t, a) for t, a in args]
        doc = api["docs"][name]
        doc = (doc[0], {a: m for a, m in doc[1].items() if a in {b for _, b in args}}, doc[2])
        methods = [name[4:] if name.startswith("ZVX_") else name]
        if name in CSHARP_NAMES:
            methods.append(CSHARP_NAMES[name])
        for method in methods:
            out.extend(_csharp_doc(doc, 8, "(Appended to the label by %s, its arguments checked as the"
                                   " Connection's; a result other than 0 throws ZvxlabException when the label"
                                   " checks, and appends nothing.)" % label))
            out.append("        public int %s(%s) =>" % (method, params))
            out.append("            Done(%s, Zvx.%s(%s));" % (_csharp_string(label), label, ", ".join(values)))
    out.append("    }")
    return out


def main(argv):
    if len(argv) != 4 or argv[1] not in ("python", "csharp"):
        raise SystemExit(__doc__)
    api = read_api(argv[2])
    text = python_module(api) if argv[1] == "python" else csharp_source(api)
    os.makedirs(os.path.dirname(os.path.abspath(argv[3])), exist_ok=True)
    with open(argv[3], "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(sys.argv)
