#!/usr/bin/python3
"""Reads every page of a TIFF file with Pillow, independently of libtiff's writer side:
prints one line per page (width, height, mode, x and y resolution) and writes each
page's pixels, as RGB or RGBA bytes top row first, to PREFIX-<page>.raw."""
import sys

from PIL import Image

path, prefix = sys.argv[1], sys.argv[2]
with Image.open(path) as image:
    page = 0
    while True:
        image.seek(page)
        dpi = image.info.get("dpi", (0, 0))
        mode = image.mode
        pixels = image.convert("RGBA" if mode in ("RGBA", "LA") else "L" if mode == "L" else "RGB")
        print(image.width, image.height, pixels.mode, round(float(dpi[0])), round(float(dpi[1])))
        with open(f"{prefix}-{page}.raw", "wb") as out:
            out.write(pixels.tobytes())
        page += 1
        try:
            image.seek(page)
        except EOFError:
            break
