#!/usr/bin/env python3
"""The comparison for bench_preview: Pillow drawing the whole LABEL (sample
or dense, as bench_preview.cpp's streams lay them out: texts in DejaVu Sans
Mono, boxes, lines, and the barcodes and PDF417 symbol made by libzint
through ctypes and pasted from its bitmap), each label a new 1-bit PNG file,
N labels a round, ROUNDS rounds timed inside this process. The font is loaded
and the symbols' heights found before the clock starts; the files are
removed between rounds. Prints the best round's labels per second."""
import ctypes
import ctypes.util
import os
import subprocess
import sys
import time

from PIL import Image, ImageChops, ImageDraw, ImageFont

BARCODE_CODE39, BARCODE_EANX, BARCODE_C25INTER = 8, 13, 3
BARCODE_CODABAR, BARCODE_CODE128, BARCODE_CODE93 = 18, 20, 25
BARCODE_UPCA, BARCODE_UPCE, BARCODE_PDF417 = 34, 37, 55
ZINT_ERROR = 5


class StructApp(ctypes.Structure):
    _fields_ = [("index", ctypes.c_int), ("count", ctypes.c_int), ("id", ctypes.c_char * 32)]


class Symbol(ctypes.Structure):
    """struct zint_symbol of libzint 2.11, up to the bitmap."""
    _fields_ = [
        ("symbology", ctypes.c_int), ("height", ctypes.c_float), ("scale", ctypes.c_float),
        ("whitespace_width", ctypes.c_int), ("whitespace_height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("output_options", ctypes.c_int),
        ("fgcolour", ctypes.c_char * 10), ("bgcolour", ctypes.c_char * 10),
        ("fgcolor", ctypes.c_char_p), ("bgcolor", ctypes.c_char_p),
        ("outfile", ctypes.c_char * 256), ("primary", ctypes.c_char * 128),
        ("option_1", ctypes.c_int), ("option_2", ctypes.c_int), ("option_3", ctypes.c_int),
        ("show_hrt", ctypes.c_int), ("fontsize", ctypes.c_int), ("input_mode", ctypes.c_int),
        ("eci", ctypes.c_int), ("dot_size", ctypes.c_float), ("guard_descent", ctypes.c_float),
        ("structapp", StructApp), ("warn_level", ctypes.c_int), ("debug", ctypes.c_int),
        ("text", ctypes.c_ubyte * 128), ("rows", ctypes.c_int), ("width", ctypes.c_int),
        ("encoded_data", (ctypes.c_ubyte * 144) * 200), ("row_height", ctypes.c_float * 200),
        ("errtxt", ctypes.c_char * 100), ("bitmap", ctypes.POINTER(ctypes.c_ubyte)),
        ("bitmap_width", ctypes.c_int), ("bitmap_height", ctypes.c_int),
    ]


zint = ctypes.CDLL(ctypes.util.find_library("zint") or "libzint.so")
if zint.ZBarcode_Version() // 100 != 211:
    sys.exit("this layout of the libzint symbol is that of libzint 2.11")
zint.ZBarcode_Create.restype = ctypes.POINTER(Symbol)
zint.ZBarcode_Delete.argtypes = [ctypes.POINTER(Symbol)]
zint.ZBarcode_Encode_and_Buffer.argtypes = [ctypes.POINTER(Symbol), ctypes.c_char_p,
                                            ctypes.c_int, ctypes.c_int]

SAMPLE_PDF = b"TO:Dock 7;ORDER:42;QTY:12"
DENSE_PDF = b"FROM:Warehouse 3;TO:Dock 7;ORDER:42;QTY:12;LOT:2026-12-24-0001"
DENSE_BARS = [
    (BARCODE_CODE128, b"SHIP-0042-0001"), (BARCODE_CODE39, b"CODE39 DENSE"),
    (BARCODE_CODE93, b"CODE93 DENSE"), (BARCODE_EANX, b"590123412345"),
    (BARCODE_EANX, b"9638507"), (BARCODE_UPCA, b"03600029145"), (BARCODE_UPCE, b"123456"),
    (BARCODE_C25INTER, b"1234567890"), (BARCODE_CODABAR, b"A40156B"),
    (BARCODE_CODE128, b"1234567890123456"),
]


def barcode(x, y, symbology, data, security=-1, columns=0, row_height=0):
    """A symbol at (x, y), module 2 dots, bars 80 dots or PDF417 rows of
    row_height dots."""
    return {"at": (x, y), "symbology": symbology, "data": data, "security": security,
            "columns": columns, "row_height": row_height, "height": 40.0}


# What each label holds: its size, its texts (x, y, cell height, text), boxes
# (x, y, x2, y2, thickness), lines drawn by exclusive-or (x, y, w, h) and symbols.
LABELS = {
    "sample": {
        "size": (832, 400), "texts": [(30, 20, 20, "ZORVEX Logistics")],
        "boxes": [(10, 10, 810, 380, 4)], "xor": [(14, 190, 792, 4)],
        "symbols": [barcode(34, 70, BARCODE_CODE128, b"SHIP-0042"),
                    barcode(520, 70, BARCODE_PDF417, SAMPLE_PDF, 0, 3, 6)],
    },
    "dense": {
        "size": (812, 1218),
        "texts": [(20 + i % 2 * 400, 20 + i // 2 * 150, 16, f"Item {i + 1}") for i in range(10)],
        "boxes": [(5, 5, 807, 1213, 4)], "xor": [],
        "symbols": [barcode(20 + i % 2 * 400, 40 + i // 2 * 150, s, d)
                    for i, (s, d) in enumerate(DENSE_BARS)]
        + [barcode(20, 800, BARCODE_PDF417, DENSE_PDF, 2, 18, 6)],
    },
}


def encode(symbol):
    """A libzint symbol made afresh, encoded and drawn into its bitmap."""
    s = zint.ZBarcode_Create()
    s.contents.symbology = symbol["symbology"]
    s.contents.option_1 = symbol["security"]
    s.contents.option_2 = symbol["columns"]
    s.contents.height = symbol["height"]
    data = symbol["data"]
    if zint.ZBarcode_Encode_and_Buffer(s, data, len(data), 0) >= ZINT_ERROR:
        sys.exit(f"libzint: {s.contents.errtxt.decode()}")
    return s


def fit(face, height):
    """The face at the largest size whose ascent + descent fits the cell height."""
    size = max(n for n in range(4, 4 * height)
               if sum(ImageFont.truetype(face, n).getmetrics()) <= height)
    return ImageFont.truetype(face, size)


def draw(label, fonts, path):
    image = Image.new("1", label["size"], 1)
    pen = ImageDraw.Draw(image)
    for x, y, height, text in label["texts"]:
        pen.text((x, y), text, font=fonts[height], fill=0)
    for x, y, x2, y2, thickness in label["boxes"]:
        pen.rectangle((x, y, x2 - 1, y2 - 1), outline=0, width=thickness)
    for x, y, w, h in label["xor"]:
        area = (x, y, x + w, y + h)
        image.paste(ImageChops.invert(image.crop(area)), area)
    for symbol in label["symbols"]:
        s = encode(symbol)
        size = (s.contents.bitmap_width, s.contents.bitmap_height)
        rgb = ctypes.string_at(s.contents.bitmap, size[0] * size[1] * 3)
        zint.ZBarcode_Delete(s)
        # The symbol's white ground is the label's: pasted whole.
        image.paste(Image.frombytes("RGB", size, rgb).convert("1", dither=Image.Dither.NONE),
                    symbol["at"])
    image.save(path)


def main():
    label, n, rounds = LABELS[sys.argv[1]], int(sys.argv[2]), int(sys.argv[3])
    face = subprocess.run(["fc-match", "-f", "%{file}", "DejaVu Sans Mono:spacing=mono"],
                          check=True, capture_output=True, text=True).stdout
    fonts = {h: fit(face, h) for h in {text[2] for text in label["texts"]}}
    # PDF417 rows are 3 modules tall unless the symbol's height, in modules
    # of 2 dots, says otherwise: set once its rows are known.
    for symbol in label["symbols"]:
        if symbol["row_height"]:
            s = encode(symbol)
            symbol["height"] = s.contents.rows * symbol["row_height"] / 2
            zint.ZBarcode_Delete(s)
    draw(label, fonts, "pillow-warm.png")
    best = 0.0
    for _ in range(rounds):
        paths = [f"pillow-{i}.png" for i in range(n)]
        start = time.perf_counter()
        for path in paths:
            draw(label, fonts, path)
        best = max(best, n / (time.perf_counter() - start))
        for path in paths:
            os.remove(path)
    os.remove("pillow-warm.png")
    print(f"{best:.1f}")


main()
