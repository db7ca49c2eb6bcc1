#!/usr/bin/python3
"""Prints, with fontTools, what the font processor tests compare against.

metrics FILE INDEX: one line of key=value pairs, then "widths" and the advance widths of
the codes 32 to 255 through the font's cmap subtables in order (-1 for an unmapped code).
outline FILE INDEX CHAR: the unscaled outline of the character's glyph as records
1 x y / 2 x y / 3 cx cy x y / 4 c1x c1y c2x c2y x y, one record a line, implied
on-curve points of quadratic contours made explicit, contours not closed by a line.
faces FILE INDEX: the standalone font's table tags and glyph count (checks a face taken
out of a collection).
"""
import sys
from fontTools.ttLib import TTFont
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.basePen import decomposeQuadraticSegment


def metrics(font):
    head, hhea, post = font["head"], font["hhea"], font["post"]
    print(f"upem={head.unitsPerEm} ascent={hhea.ascent} descent={hhea.descent} "
          f"maxadvance={hhea.advanceWidthMax} lineGap={hhea.lineGap} "
          f"underline={post.underlinePosition} thickness={post.underlineThickness} "
          f"xmin={head.xMin} ymin={head.yMin} xmax={head.xMax} ymax={head.yMax} "
          f"fixed={int(post.isFixedPitch != 0)} glyphs={font['maxp'].numGlyphs} "
          f"family={font['name'].getDebugName(1).replace(' ', '_')}")
    # A code takes the glyph of the first subtable, in the file's order, that maps it.
    tables = [t.cmap for t in font["cmap"].tables if getattr(t, "cmap", None)]
    hmtx = font["hmtx"]
    widths = []
    for code in range(32, 256):
        name = next((t[code] for t in tables if code in t), None)
        widths.append(str(hmtx[name][0]) if name else "-1")
    print("widths " + " ".join(widths))


def outline(font, char):
    name = font.getBestCmap()[ord(char)]
    pen = RecordingPen()
    font.getGlyphSet()[name].draw(pen)
    start = None
    for op, args in pen.value:
        if op == "moveTo":
            start = current = args[0]
            print(1, *args[0])
        elif op == "lineTo":
            print(2, *args[0])
            current = args[0]
        elif op == "qCurveTo":
            points = list(args)
            if points[-1] is None:  # a contour of off-curve points only
                points[-1] = start
            for control, end in decomposeQuadraticSegment(points):
                print(3, *control, *end)
                current = end
        elif op == "curveTo":
            print(4, *args[0], *args[1], *args[2])
            current = args[2]


def faces(font):
    print("tables " + " ".join(sorted(font.keys())))
    print(f"glyphs={font['maxp'].numGlyphs} family={font['name'].getDebugName(1).replace(' ', '_')}")


def main():
    kind, path, index = sys.argv[1], sys.argv[2], int(sys.argv[3])
    font = TTFont(path, fontNumber=index, lazy=True)
    if kind == "metrics":
        metrics(font)
    elif kind == "outline":
        outline(font, sys.argv[4])
    elif kind == "faces":
        faces(font)


main()
