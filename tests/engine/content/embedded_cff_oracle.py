#!/usr/bin/python3
"""Reads a PDF's composite fonts the way an independent reader would (pikepdf for the
objects, fontTools for the embedded program) and prints what the writer tests compare.

Usage: embedded_cff_oracle.py PDF TEXT_UTF8 FACE_FILE FACE_INDEX

For each Type 0 font on page 1, one line each:
  font <descendant subtype> <program key> <program subtype> <OTTO|CFF> <PostScript name>
       <glyph count> <CIDToGIDMap yes|no> <same as face yes|no>
  shown <glyph names the page's codes select in the embedded program, in order>
Then once:
  cmap <glyph names that the face's cmap gives for TEXT, blanks included>
"""
import io
import sys

import pikepdf
from fontTools.cffLib import CFFFontSet
from fontTools.ttLib import TTFont


class Program:
    """An embedded CFF program, bare or in an OpenType wrapper: its glyph names in glyph
    order, whether it is CID-keyed, its PostScript name."""

    def __init__(self, data):
        if data[:4] == b"OTTO":
            font = TTFont(io.BytesIO(data), lazy=True)
            self.order = font.getGlyphOrder()
            self.name = font["name"].getDebugName(6)
            self.cff = font["CFF "].cff if "CFF " in font else None
        else:
            self.cff = CFFFontSet()
            self.cff.decompile(io.BytesIO(data), None)
            self.order = self.cff.topDictIndex[0].charset
            self.name = self.cff.fontNames[0]
        self.names = set(self.order)

    def glyph_of_cid(self, cid):
        """The glyph a CID selects: through the charset for a CID-keyed CFF, else the CID
        is the glyph index."""
        if hasattr(self.cff.topDictIndex[0], "ROS"):
            name = "cid%05d" % cid
            return name if name in self.names else ".notdef"
        return self.order[cid] if cid < len(self.order) else ".notdef"


def shown_codes(page, tag):
    codes = []
    current = None
    for operands, operator in pikepdf.parse_content_stream(page):
        op = str(operator)
        if op == "Tf":
            current = str(operands[0])
        elif current == tag and op in ("Tj", "TJ", "'", '"'):
            items = operands[0] if op == "TJ" else [operands[-1]]
            for item in items:
                if isinstance(item, pikepdf.String):
                    data = bytes(item)
                    codes += [data[i] << 8 | data[i + 1] for i in range(0, len(data) - 1, 2)]
    return codes


def main():
    pdf_path, text, face_file, face_index = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    face = TTFont(face_file, fontNumber=face_index, lazy=True)
    pdf = pikepdf.open(pdf_path)
    page = pdf.pages[0]
    fonts = page.obj.Resources.get("/Font", {})
    for tag in sorted(fonts.keys()):
        font = fonts[tag]
        if font.get("/Subtype") != "/Type0":
            continue
        descendant = font.DescendantFonts[0]
        descriptor = descendant.FontDescriptor
        key = next((k for k in ("/FontFile3", "/FontFile2", "/FontFile") if k in descriptor), None)
        if key is None:
            print("font", str(descendant.Subtype)[1:], "none")
            continue
        stream = descriptor[key]
        data = stream.read_bytes()
        program = Program(data)
        # A bare CFF table carries the name of the CFF's own font, which a collection's
        # faces share.
        face_name = face["name"].getDebugName(6) if data[:4] == b"OTTO" else face["CFF "].cff.fontNames[0]
        same = program.order == face.getGlyphOrder() and program.name == face_name
        print("font", str(descendant.Subtype)[1:], key[1:], str(stream.get("/Subtype", "/none"))[1:],
              "OTTO" if data[:4] == b"OTTO" else "CFF", program.name, len(program.order),
              "yes" if "/CIDToGIDMap" in descendant else "no", "yes" if same else "no")
        if program.cff is not None:
            print("shown", " ".join(program.glyph_of_cid(c) for c in shown_codes(page, str(tag))))
    cmap = face.getBestCmap()
    print("cmap", " ".join(cmap.get(ord(c), ".notdef") for c in text))


if __name__ == "__main__":
    main()
