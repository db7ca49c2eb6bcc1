#!/usr/bin/python3
"""fontTools' reading of a font program, as plain lines the font engine's tests compare with.

  tables FONT      cmap, post, name, head, hhea, OS/2, maxp and glyf of a TrueType font
  cff FONT OUT     writes the CFF table of an OpenType font (face 0 of a collection)
  cffdata          the CFF standard strings, the Expert charsets and StandardEncoding
"""
import sys

from fontTools.ttLib import TTFont


def tables(path):
    font = TTFont(path, lazy=False)
    order = font.getGlyphOrder()
    gid = {name: i for i, name in enumerate(order)}
    out = []
    for t in font['cmap'].tables:
        if t.format == 14:
            continue
        out.append('cmap %d %d %d' % (t.platformID, t.platEncID, t.format))
        for code, name in sorted(t.cmap.items()):
            out.append('m %d %d' % (code, gid[name]))
    if 'post' in font and font['post'].formatType == 2.0:
        for i, name in enumerate(order):
            if '#' not in name:
                out.append('post %d %s' % (i, name))
    for rec in font['name'].names:
        if rec.langID == 1028:
            continue
        raw = rec.toBytes()
        text = ''.join('?' if b > 127 else chr(b) for b in raw if b != 0).strip(''.join(chr(c) for c in range(33)))
        out.append('name %d %d %d %d %s' % (rec.platformID, rec.platEncID, rec.langID, rec.nameID,
                                             text.encode('latin-1').hex()))
    head = font['head']
    for f in ('unitsPerEm', 'xMin', 'yMin', 'xMax', 'yMax', 'indexToLocFormat', 'macStyle', 'flags',
              'lowestRecPPEM', 'magicNumber'):
        out.append('head %s %d' % (f, getattr(head, f)))
    hhea = font['hhea']
    for f in ('ascent', 'descent', 'lineGap', 'advanceWidthMax', 'minLeftSideBearing', 'minRightSideBearing',
              'xMaxExtent', 'caretSlopeRise', 'caretSlopeRun', 'numberOfHMetrics'):
        out.append('hhea %s %d' % (f, getattr(hhea, f)))
    maxp = font['maxp']
    for f in ('numGlyphs', 'maxPoints', 'maxContours', 'maxCompositePoints', 'maxCompositeContours', 'maxZones',
              'maxTwilightPoints', 'maxStorage', 'maxFunctionDefs', 'maxInstructionDefs', 'maxStackElements',
              'maxSizeOfInstructions', 'maxComponentElements', 'maxComponentDepth'):
        out.append('maxp %s %d' % (f, getattr(maxp, f)))
    os2 = font['OS/2']
    for f in ('version', 'xAvgCharWidth', 'usWeightClass', 'usWidthClass', 'fsType', 'ySubscriptXSize',
              'ySubscriptYSize', 'ySubscriptXOffset', 'ySubscriptYOffset', 'ySuperscriptXSize', 'ySuperscriptYSize',
              'ySuperscriptXOffset', 'ySuperscriptYOffset', 'yStrikeoutSize', 'yStrikeoutPosition', 'fsSelection',
              'usFirstCharIndex', 'usLastCharIndex', 'sTypoAscender', 'sTypoDescender', 'sTypoLineGap',
              'usWinAscent', 'usWinDescent'):
        out.append('OS/2 %s %d' % (f, getattr(os2, f)))
    glyf = font['glyf']
    for i, name in enumerate(order):
        g = glyf[name]
        if g.numberOfContours == 0:
            continue
        if g.isComposite():
            parts = []
            for c in g.components:
                x, y = (c.x, c.y) if hasattr(c, 'x') else (c.firstPt, c.secondPt)
                m = c.transform if hasattr(c, 'transform') else [[1, 0], [0, 1]]
                # fontTools keeps only the flags that its component fields do not carry.
                parts.append('%d %d %d %d %.6f %.6f %.6f %.6f' % (gid[c.glyphName], c.flags & 0x1E04, x, y,
                                                                       m[0][0], m[0][1], m[1][0], m[1][1]))
            out.append('comp %d %s' % (i, ' | '.join(parts)))
        else:
            coords = ' '.join('%d,%d,%d' % (x, y, f & 1) for (x, y), f in zip(g.coordinates, g.flags))
            out.append('simple %d %s : %s' % (i, ' '.join(map(str, g.endPtsOfContours)), coords))
    print('\n'.join(out))


def cff(path, target):
    font = TTFont(path, fontNumber=0, lazy=True)
    with open(target, 'wb') as f:
        f.write(font.reader['CFF '])


def cffdata():
    from fontTools.cffLib import cffStandardStrings, cffIExpertStrings, cffExpertSubsetStrings
    from fontTools.encodings.StandardEncoding import StandardEncoding
    print('strings ' + ' '.join(cffStandardStrings))
    print('expertcharset ' + ' '.join(cffIExpertStrings))
    print('expertsubset ' + ' '.join(cffExpertSubsetStrings))
    print('standardencoding ' + ' '.join(StandardEncoding))


if __name__ == '__main__':
    if sys.argv[1] == 'tables':
        tables(sys.argv[2])
    elif sys.argv[1] == 'cff':
        cff(sys.argv[2], sys.argv[3])
    else:
        cffdata()
