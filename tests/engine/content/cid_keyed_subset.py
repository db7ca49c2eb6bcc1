#!/usr/bin/python3
"""Writes a subset of a CID-keyed OpenType face that keeps the CIDs of its glyphs but
numbers the glyphs anew, so that glyph index and CID differ.

Usage: cid_keyed_subset.py FONT FACE_INDEX TEXT_UTF8 OUT
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont


def main():
    source, index, text, out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    font = TTFont(source, fontNumber=index)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    top = font["CFF "].cff.topDictIndex[0]
    if not hasattr(top, "ROS"):
        sys.exit("the face is not CID-keyed")
    order = font.getGlyphOrder()
    if all(name == "cid%05d" % gid for gid, name in enumerate(order[1:], 1)):
        sys.exit("glyph indices and CIDs still agree")
    font.save(out)


if __name__ == "__main__":
    main()
