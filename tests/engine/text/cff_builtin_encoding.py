#!/usr/bin/python3
"""Writes a bare CFF program (FontFile3 /Type1C) with a built-in encoding of its own:
the letters of "Efficient" at their ASCII codes and the "ffi" ligature at code 14, as
TeX's fonts place it. Usage: cff_builtin_encoding.py OUT.cff"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE = "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf"
LIGATURE_CODE = 14

font = TTFont(SOURCE)
options = subset.Options()
options.glyph_names = True
options.notdef_outline = True
subsetter = subset.Subsetter(options)
subsetter.populate(glyphs=["E", "c", "i", "e", "n", "t", "ffi"])
subsetter.subset(font)
cff = font["CFF "].cff
top = cff.topDictIndex[0]
encoding = [".notdef"] * 256
for name in ["E", "c", "i", "e", "n", "t"]:
    encoding[ord(name)] = name
encoding[LIGATURE_CODE] = "ffi"
top.Encoding = encoding
with open(sys.argv[1], "wb") as out:
    cff.compile(out, font)
