#!/usr/bin/env python3
"""Reads the public headers (zvxlab.h, zvxlab_codes.h) and the printer's
limits (src/commands/printer_limits.h) and writes what the language bindings
need from them: every export's signature, the version, the result codes with
their names and texts, and the longest text of each field.

    generate.py python ROOT OUT   the data module of the Python package
    generate.py csharp ROOT OUT   the DllImport declarations and constants for C#

ROOT is the source tree (or a copy holding those three files). The headers
are the one source: a binding never types a signature, a code or a limit of
its own. Beside them, this file holds the checks both bindings make before a
call (which limit each field has, buffer reads, the font argument), written
once here.
"""
import os
import re
import sys

PROTOTYPE = re.compile(r"ZVX_API\s+(int|void)\s+ZVX_CALL\s+(\w+)\s*\(([^)]*)\);", re.S)
CODE = re.compile(r'X\((-?\d+), (\w+), "((?:[^"\\]|\\.)*)", "((?:[^"\\]|\\.)*)"\)')
PARAM = re.compile(r"^(const char\*|const void\*|char\*|unsigned int|int|char)\s*(\w+)$")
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


def _unescape(text):
    return re.sub(r"\\(.)", r"\1", text)


def _posix_only_ranges(header):
    """Spans of the header inside `#if !defined(_WIN32)` ... `#endif`."""
    return [(m.start(), m.end()) for m in re.finditer(r"#if !defined\(_WIN32\).*?#endif", header, re.S)]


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
    functions = []
    for m in PROTOTYPE.finditer(header):
        restype, name, params = m.groups()
        args = []
        if params.strip() != "void":
            for param in params.split(","):
                p = PARAM.match(" ".join(param.split()))
                if not p:
                    raise SystemExit("zvxlab.h: %s: parameter %r has no binding type" % (name, param))
                args.append((p.group(1), p.group(2)))
        only_posix = any(a <= m.start() < b for a, b in posix_only)
        functions.append((name, restype, tuple(args), only_posix))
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
        "codes": codes,
        "cancelled_max": cancelled_max,
        # (for 0, for a cancelled send, for anything else)
        "names": fallbacks("zvx_result_name"),
        "texts": fallbacks("zvx_result_text"),
        "limits": limits,
    }


def python_module(api):
    out = ["# Generated by bindings/generate.py from zvxlab.h and zvxlab_codes.h: do not edit.", ""]
    out.append("VERSION = %r" % (api["version"],))
    out.append("CANCELLED_AFTER_MAX_BYTES = %d" % api["cancelled_max"])
    out.append("# (for 0, for a cancelled send, for any other value)")
    out.append("FALLBACK_NAMES = %r" % (api["names"],))
    out.append("FALLBACK_TEXTS = %r" % (api["texts"],))
    out.append("# (function, argument) -> the longest text the field takes, in bytes")
    out.append("LIMITS = %r" % (api["limits"],))
    out.append("# function -> the arguments whose product is the count of bytes it reads")
    out.append("READS = %r" % (READS,))
    out.append("FONT = %r" % (FONT,))
    out.append("")
    out.append("# (value, name, functions, meaning)")
    out.append("CODES = (")
    out.extend("    %r," % (code,) for code in api["codes"])
    out.append(")")
    out.append("")
    out.append("# (name, result type, ((C type, argument name), ...), Linux only)")
    out.append("FUNCTIONS = (")
    out.extend("    %r," % (fn,) for fn in api["functions"])
    out.append(")")
    return "\n".join(out) + "\n"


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


def csharp_source(api):
    out = [
        "// Generated by bindings/generate.py from zvxlab.h and zvxlab_codes.h: do not edit.",
        "using System.Runtime.InteropServices;",
        "",
        "namespace ZvxlabSharp",
        "{",
        "    public static partial class Zvxlab",
        "    {",
        "        public const int VersionMajor = %d, VersionMinor = %d, VersionPatch = %d;" % api["version"],
        "        public const int ZVX_CANCELLED_AFTER_MAX_BYTES = %d;" % api["cancelled_max"],
        "        public const int ZVX_OK = 0;",
    ]
    for value, name, _, _ in api["codes"]:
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
    out.append("")
    for name, restype, args, only_posix in api["functions"]:
        # The exports as they are; where texts are taken, once more with
        # byte[] for them (NUL-terminated bytes in the library's code page).
        variants = [[CSHARP_TYPES[t] for t, _ in args]]
        if any(t == "const char*" for t, _ in args):
            variants.append(["byte[]" if t == "const char*" else CSHARP_TYPES[t] for t, _ in args])
        for types in variants:
            if only_posix:
                out.append("        // Linux only: the library for Windows has no such export.")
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
        values = []
        for t, a in args:
            if t == "const char*":
                values.append("Zvxlab.Text(%s, %s, %s, %d)"
                              % (_csharp_string(name), _csharp_string(a), a, api["limits"].get((name, a), 0)))
            elif t == "const void*" and name in READS:
                values.append("Zvxlab.Buffer(%s, %s, (long)%s)"
                              % (_csharp_string(name), a, " * (long)".join(READS[name])))
            elif (name, a) == FONT:
                values.append("Zvxlab.Font(%s, %s)" % (_csharp_string(name), a))
            else:
                values.append(a)
        methods = [name[4:] if name.startswith("ZVX_") else name]
        if name in CSHARP_NAMES:
            methods.append(CSHARP_NAMES[name])
        for method in methods:
            out.append("        /// <summary>%s, its arguments checked; throws for a result other than 0 when"
                       " the connection checks.</summary>" % name)
            out.append("        public int %s(%s) =>" % (method, params))
            out.append("            Done(%s, Zvxlab.%s(%s));" % (_csharp_string(name), name, ", ".join(values)))
    out.append("    }")
    out.append("}")
    return "\n".join(out) + "\n"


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
