#!/usr/bin/env python3
"""The comparison for bench_truetype: renders TEXTS in FACE with Pillow to
1-bit images whose cells are HEIGHTS pixels tall and saves each as PCX, N
times, timed inside this process. TEXTS are separated by "|", HEIGHTS by
","; call i takes text i and height i of each list, round. The fonts are
loaded before the clock starts. Each image goes to a file of its own, created
new and deleted again, as the library writes its temporary file: truncating
one old file costs more than the drawing on some file systems. Prints the
calls per second."""
import os
import subprocess
import sys
import time

from PIL import Image, ImageDraw, ImageFont

texts, face = sys.argv[1].split("|"), sys.argv[2]
heights, n = [int(h) for h in sys.argv[3].split(",")], int(sys.argv[4])
path = subprocess.run(["fc-match", "-f", "%{file}", face], check=True,
                      capture_output=True, text=True).stdout


# The size whose ascent + descent is the cell height, as the library sizes it.
def font_for(height):
    size = max(s for s in range(4, 4 * height)
               if sum(ImageFont.truetype(path, s).getmetrics()) <= height)
    return ImageFont.truetype(path, size)


fonts = {h: font_for(h) for h in heights}

start = time.perf_counter()
for i in range(n):
    text, height = texts[i % len(texts)], heights[i % len(heights)]
    font = fonts[height]
    left, top, right, bottom = font.getbbox(text)
    image = Image.new("1", ((right + 31) // 32 * 32, (height + 31) // 32 * 32), 1)
    ImageDraw.Draw(image).text((0, 0), text, font=font, fill=0)
    name = f"pillow{i}.pcx"
    with open(name, "xb") as file:
        image.save(file, "PCX")
    os.remove(name)
elapsed = time.perf_counter() - start
print(f"{n / elapsed:.0f}")
