#!/usr/bin/env python3
"""Makes PDF files of scanned-looking pages with img2pdf and tiff2pdf, the way scanner
software writes them: CCITT G4 and JPEG data passed through, Flate with PNG predictors,
palettes, 16-bit gray, CMYK and Lab.

make_scans.py OUTDIR [--bench]   prints the files made, one a line. --bench makes one
larger multi-page file of A4 pages at 300 dpi instead."""
import os
import random
import subprocess
import sys

from PIL import Image, ImageDraw


def text_page(width, height, seed):
    """A one-bit page of text-like lines of words."""
    rnd = random.Random(seed)
    img = Image.new("1", (width, height), 1)
    draw = ImageDraw.Draw(img)
    line = height // 60
    for y in range(line * 3, height - line * 3, line * 2):
        x = width // 12
        while x < width - width // 12:
            w = rnd.randint(line, line * 5)
            draw.rectangle([x, y, x + w, y + line], fill=0)
            x += w + line // 2
    return img


def photo(width, height, mode, seed):
    """A smooth picture with some edges, as a photograph has."""
    rnd = random.Random(seed)
    img = Image.new("RGB", (width, height))
    px = img.load()
    cx, cy = rnd.randint(0, width), rnd.randint(0, height)
    for y in range(height):
        for x in range(width):
            d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
            px[x, y] = (int(x * 255 / width), int(d) % 256, int(y * 255 / height))
    draw = ImageDraw.Draw(img)
    for _ in range(8):
        x0, y0 = rnd.randint(0, width), rnd.randint(0, height)
        draw.ellipse([x0, y0, x0 + width // 5, y0 + height // 5],
                     fill=(rnd.randint(0, 255), rnd.randint(0, 255), rnd.randint(0, 255)))
    return img.convert(mode)


def run(args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def img2pdf(out, *images):
    run(["img2pdf", "-o", out] + list(images))
    return out


def tiff2pdf(out, tiff):
    run(["tiff2pdf", "-o", out, tiff])
    return out


def small(outdir):
    p = lambda name: os.path.join(outdir, name)
    made = []
    text_page(850, 1100, 1).save(p("fax.tif"), compression="group4", dpi=(100, 100))
    made.append(img2pdf(p("fax-img2pdf.pdf"), p("fax.tif")))
    made.append(tiff2pdf(p("fax-tiff2pdf.pdf"), p("fax.tif")))
    photo(300, 200, "RGB", 2).save(p("rgb.jpg"), quality=85)
    made.append(img2pdf(p("rgb-jpeg.pdf"), p("rgb.jpg")))
    photo(300, 200, "L", 3).save(p("gray.jpg"), quality=90)
    made.append(img2pdf(p("gray-jpeg.pdf"), p("gray.jpg")))
    photo(240, 160, "CMYK", 4).save(p("cmyk.jpg"), quality=90)
    made.append(img2pdf(p("cmyk-jpeg.pdf"), p("cmyk.jpg")))
    photo(200, 150, "RGB", 5).save(p("rgb.png"))
    made.append(img2pdf(p("rgb-png.pdf"), p("rgb.png")))
    photo(200, 150, "RGB", 6).quantize(colors=16).save(p("palette.png"), bits=4)
    made.append(img2pdf(p("palette-png.pdf"), p("palette.png")))
    photo(180, 120, "L", 7).convert("I").point(lambda v: v * 257).convert("I;16").save(p("gray16.png"))
    made.append(img2pdf(p("gray16-png.pdf"), p("gray16.png")))
    photo(160, 120, "L", 8).quantize(colors=4).convert("L").save(p("gray2.png"), bits=2)
    made.append(img2pdf(p("gray2-png.pdf"), p("gray2.png")))
    photo(200, 140, "CMYK", 9).save(p("cmyk.tif"), compression="tiff_lzw")
    made.append(tiff2pdf(p("cmyk-tiff.pdf"), p("cmyk.tif")))
    photo(200, 140, "RGB", 10).save(p("rgb.tif"), compression="tiff_deflate")
    made.append(tiff2pdf(p("rgb-tiff.pdf"), p("rgb.tif")))
    photo(160, 100, "LAB", 11).save(p("lab.tif"))
    made.append(tiff2pdf(p("lab-tiff.pdf"), p("lab.tif")))
    return made


def bench(outdir):
    p = lambda name: os.path.join(outdir, name)
    pages = []
    for i in range(6):
        text_page(2480, 3508, 100 + i).save(p("page%d.tif" % i), compression="group4", dpi=(300, 300))
        pages.append(p("page%d.tif" % i))
    for i in range(2):
        photo(1240, 1754, "RGB", 200 + i).save(p("photo%d.jpg" % i), quality=85, dpi=(150, 150))
        pages.append(p("photo%d.jpg" % i))
    return [img2pdf(p("scan.pdf"), *pages)]


def main():
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    made = bench(outdir) if "--bench" in sys.argv[2:] else small(outdir)
    for f in made:
        print(f)


if __name__ == "__main__":
    main()
