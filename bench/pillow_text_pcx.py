#!/usr/bin/env python3
"""The comparison for bench_truetype: renders TEXT in FACE with Pillow to a
1-bit image whose cell is HEIGHT pixels tall and saves it as PCX, N times,
timed inside this process. Prints the calls per second."""
import subprocess
import sys
import time

from PIL import Image, ImageDraw, ImageFont

text, face, height, n = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
path = subprocess.run(["fc-match", "-f", "%{file}", face], check=True,
                      capture_output=True, text=True).stdout
# The size whose ascent + descent is the cell height, as the library sizes it.
size = max(s for s in range(4, 4 * height) if sum(ImageFont.truetype(path, s).getmetrics()) <= height)
font = ImageFont.truetype(path, size)

start = time.perf_counter()
for _ in range(n):
    left, top, right, bottom = font.getbbox(text)
    image = Image.new("1", ((right + 31) // 32 * 32, (height + 31) // 32 * 32), 1)
    ImageDraw.Draw(image).text((0, 0), text, font=font, fill=0)
    image.save("pillow.pcx")
elapsed = time.perf_counter() - start
print(f"{n / elapsed:.0f}")
