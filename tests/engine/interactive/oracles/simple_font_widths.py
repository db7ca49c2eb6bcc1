#!/usr/bin/python3
"""Checks the /Widths of every WinAnsi-encoded Helvetica font dictionary of sys.argv[1]
against the metrics of the URW font made to Helvetica's widths (NimbusSans-Regular.afm).
Each code from 32 to 255 that Windows-1252 defines is taken to its Unicode value, the
Adobe Glyph List names its glyph (as ISO 32000 reads WinAnsiEncoding: 0xA0 is the
space, 0xAD the hyphen), and the AFM gives its width. Prints "fonts|N", the number of
such dictionaries, and "wrong|OBJ|CODE|GLYPH|WRITTEN|EXPECTED" for each width that
differs."""
import sys

import pikepdf
from fontTools import agl

AFM = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.afm"


def afm_widths(path):
    widths = {}
    with open(path, encoding="latin-1") as afm:
        for line in afm:
            if not line.startswith("C "):
                continue
            fields = dict(part.strip().split(" ", 1) for part in line.split(";") if part.strip())
            widths[fields["N"]] = float(fields["WX"])
    return widths


def glyph_of(code):
    if code == 0xA0:
        return "space"
    if code == 0xAD:
        return "hyphen"
    try:
        char = bytes([code]).decode("cp1252")
    except UnicodeDecodeError:
        return None
    return agl.UV2AGL.get(ord(char), "uni%04X" % ord(char))


def main():
    widths = afm_widths(AFM)
    pdf = pikepdf.open(sys.argv[1])
    count = 0
    for obj in pdf.objects:
        if not isinstance(obj, pikepdf.Dictionary) or obj.get("/Type") != "/Font":
            continue
        if obj.get("/BaseFont") != "/Helvetica" or obj.get("/Encoding") != "/WinAnsiEncoding":
            continue
        count += 1
        first = int(obj.FirstChar)
        written = [float(w) for w in obj.Widths]
        for code in range(32, 256):
            glyph = glyph_of(code)
            if glyph is None or glyph not in widths:
                continue
            have = written[code - first] if 0 <= code - first < len(written) else None
            if have is None or abs(have - widths[glyph]) > 0.5:
                print("wrong|%d|%d|%s|%s|%g" % (obj.objgen[0], code, glyph, have, widths[glyph]))
    print("fonts|%d" % count)


main()
