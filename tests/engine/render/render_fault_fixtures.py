#!/usr/bin/python3
"""Writes the small pages of the render fault tables: one PDF file per row, in a folder
per group (pages, fonts, substitutes, gstate), each beside the peers' expectations.

Usage: render_fault_fixtures.py OUT_DIR

Fonts come from the installed URW base-35, Liberation and Noto CJK faces, cut down with
fontTools and changed where the row needs it (a font matrix, an empty real, a glyph
without a name, a collection).
"""
import io
import logging
import os
import sys
import zlib

from fontTools import cffLib, subset, t1Lib
from fontTools.misc import eexec
from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection

URW_T1 = "/usr/share/fonts/type1/urw-base35"
URW_OTF = "/usr/share/fonts/opentype/urw-base35"
LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
DEJAVU_SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"
NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"


class Pdf:
    """A PDF file put together object by object; 1 is the catalog, 2 the page tree."""

    def __init__(self):
        self.objects = {}
        self.next = 3

    def add(self, body):
        number = self.next
        self.next += 1
        self.objects[number] = body if isinstance(body, bytes) else body.encode("latin-1")
        return number

    def stream(self, dict_text, data, compress=False):
        if isinstance(data, str):
            data = data.encode("latin-1")
        if compress:
            data = zlib.compress(data)
            dict_text += " /Filter /FlateDecode"
        return self.add(b"<< " + dict_text.encode("latin-1") + b" /Length %d >>\nstream\n" % len(data) + data +
                        b"\nendstream")

    def page(self, content, resources="<< >>", extras="/MediaBox [0 0 200 200]"):
        contents = "" if content is None else " /Contents %d 0 R" % self.stream("", content)
        return self.add("<< /Type /Page /Parent 2 0 R%s /Resources %s %s >>" % (contents, resources, extras))

    def write(self, path, pages, pages_extras=""):
        out = io.BytesIO()
        out.write(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = {}
        self.objects[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
        kids = " ".join("%d 0 R" % p for p in pages)
        self.objects[2] = ("<< /Type /Pages /Kids [%s] /Count %d %s >>" % (kids, len(pages), pages_extras)).encode()
        for number in sorted(self.objects):
            offsets[number] = out.tell()
            out.write(b"%d 0 obj\n" % number + self.objects[number] + b"\nendobj\n")
        xref = out.tell()
        size = max(self.objects) + 1
        out.write(b"xref\n0 %d\n0000000000 65535 f \n" % size)
        for number in range(1, size):
            out.write(b"%010d 00000 n \n" % offsets.get(number, 0))
        out.write(b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, xref))
        with open(path, "wb") as f:
            f.write(out.getvalue())


def one_page(path, content, resources="<< >>", extras="/MediaBox [0 0 200 200]", build=None, tree_extras=""):
    pdf = Pdf()
    if build:
        resources = build(pdf)
    pdf.write(path, [pdf.page(content, resources, extras)], tree_extras)


def square_type3(pdf, procedure="0 0 1000 1000 re f", width=1000):
    """A Type 3 font whose one glyph, a, runs the procedure after d1 over a unit square."""
    proc = pdf.stream("", "1000 0 0 0 1000 1000 d1 " + procedure)
    return pdf.add("<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
                   "/CharProcs << /a %d 0 R >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97 "
                   "/Widths [%d] >>" % (proc, width))


# ---- pages

BARS = "0.1 0.2 0.75 rg 20 20 60 160 re f 0.85 0.1 0.1 rg 100 60 80 40 re f "


def pages(out):
    # No /Contents: a white page with its annotation's appearance.
    def annotated(pdf):
        ap = pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 100 60]", "0 0.6 0 rg 0 0 100 60 re f")
        annot = pdf.add("<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (b) /Rect [40 40 140 100] /F 4 "
                        "/AP << /N %d 0 R >> >>" % ap)
        pdf.annot = annot
        return "<< >>"
    pdf = Pdf()
    annotated(pdf)
    pdf.write(os.path.join(out, "no-contents.pdf"),
              [pdf.page(None, "<< >>", "/MediaBox [0 0 200 200] /Annots [%d 0 R]" % pdf.annot)])
    # No /MediaBox in the whole tree; a zero box: US Letter.
    corner = "0 0 1 rg 500 680 100 100 re f 0 0.5 0 rg 10 10 80 80 re f"
    one_page(os.path.join(out, "no-mediabox.pdf"), corner, extras="")
    one_page(os.path.join(out, "zero-mediabox.pdf"), corner, extras="/MediaBox [0 0 0 0]")
    # A crop box reaching beyond the media box: their intersection; one wholly outside: the media box.
    one_page(os.path.join(out, "crop-beyond-media.pdf"), BARS + "0 0 0 rg 150 150 40 40 re f",
             extras="/MediaBox [0 0 200 200] /CropBox [60 50 400 400]")
    # The same with text, whose positions are measured from the visible area's corner.
    def helvetica(pdf):
        return "<< /Font << /F %d 0 R >> >>" % pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                                       "/Encoding /WinAnsiEncoding >>")
    one_page(os.path.join(out, "crop-beyond-media-text.pdf"), "0 0 0 rg BT /F 24 Tf 70 150 Td (Boxes) Tj ET",
             extras="/MediaBox [0 0 200 200] /CropBox [60 50 400 400]", build=helvetica)
    one_page(os.path.join(out, "no-mediabox-text.pdf"), "0 0 0 rg BT /F 24 Tf 70 700 Td (Boxes) Tj ET", extras="",
             build=helvetica)
    one_page(os.path.join(out, "crop-outside-media.pdf"), BARS, extras="/MediaBox [0 0 200 200] /CropBox [300 300 400 400]")
    # /UserUnit: the page's numbers are two points each.
    one_page(os.path.join(out, "user-unit.pdf"), BARS, extras="/MediaBox [0 0 200 200] /UserUnit 2")

    # A form and a Type 3 glyph that leave a clip open: the page after them is drawn.
    def form(pdf):
        fx = pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200]",
                        "q 0 0 20 20 re W n 2 0 0 2 0 0 cm 0 1 0 rg 0 0 10 10 re f")
        return "<< /XObject << /F %d 0 R >> >>" % fx
    one_page(os.path.join(out, "unbalanced-q-form.pdf"), "/F Do " + BARS, build=form)

    def type3(pdf):
        return "<< /Font << /T3 %d 0 R >> >>" % square_type3(pdf, "q 0 0 300 300 re W n 0 0 1000 1000 re f")
    one_page(os.path.join(out, "unbalanced-q-type3.pdf"), "0 0 0 rg BT /T3 20 Tf 150 170 Td (a) Tj ET " + BARS,
             build=type3)


# ---- graphics state

def gstate(out):
    def smask(pdf):
        group = pdf.stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Group << /S /Transparency /CS /DeviceGray >>",
                           "0 g 0 0 200 200 re f")
        gs_mask = pdf.add("<< /Type /ExtGState /SMask << /S /Luminosity /G %d 0 R >> >>" % group)
        gs_none = pdf.add("<< /Type /ExtGState /SMask /None >>")
        return "<< /ExtGState << /M %d 0 R /N %d 0 R >> >>" % (gs_mask, gs_none)
    one_page(os.path.join(out, "smask-none.pdf"), "/M gs 0 0 0 rg 0 0 200 200 re f /N gs " + BARS, build=smask)

    def lines(pdf):
        gs = pdf.add("<< /Type /ExtGState /LW 9 /LC 1 /LJ 1 /D [[14 8] 0] >>")
        return "<< /ExtGState << /L %d 0 R >> >>" % gs
    one_page(os.path.join(out, "gs-line-width-dash.pdf"),
             "/L gs 0.1 0.2 0.75 RG 20 30 m 180 30 l S 20 80 m 100 170 l 180 80 l S", build=lines)

    def font(pdf):
        gs = pdf.add("<< /Type /ExtGState /Font [%d 0 R 30] >>" % square_type3(pdf, width=1200))
        return "<< /ExtGState << /G %d 0 R >> >>" % gs
    one_page(os.path.join(out, "gs-font.pdf"), "0.85 0.1 0.1 rg BT /G gs 20 40 Td (aaaa) Tj ET", build=font)

    def invisible(pdf):
        return "<< /Font << /T3 %d 0 R >> >>" % square_type3(pdf)
    one_page(os.path.join(out, "invisible-type3.pdf"),
             "0 0 0 rg BT /T3 40 Tf 3 Tr 10 120 Td (aaaa) Tj 0 Tr 0 -100 Td (a) Tj ET", build=invisible)

    def stencil(pdf):
        cell = pdf.stream("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
                          "/Resources << >>", "0.85 0.1 0.1 rg 0 0 10 10 re f 0.1 0.2 0.75 rg 10 10 10 10 re f")
        rows = bytes([0b11110000, 0b11110000, 0b11110000, 0b11110000, 0b00001111, 0b00001111, 0b00001111, 0b00001111])
        mask = pdf.stream("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true /BitsPerComponent 1 "
                          "/Decode [1 0]", rows)
        return "<< /Pattern << /P %d 0 R >> /XObject << /I %d 0 R >> >>" % (cell, mask)
    one_page(os.path.join(out, "pattern-stencil.pdf"), "/Pattern cs /P scn q 160 0 0 160 20 20 cm /I Do Q",
             build=stencil)

    def separation(pdf):
        fn = pdf.add("<< /FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [0 0 0] /N 1 >>")
        return "<< /ColorSpace << /S [/Separation /None /DeviceRGB %d 0 R] >> >>" % fn
    one_page(os.path.join(out, "separation-none.pdf"), "/S cs 1 scn 0 0 200 200 re f /S CS 1 SCN 10 w 0 0 m 200 200 l S "
             + BARS, build=separation)

    def jpx(pdf):
        # Coded bytes that no decoder takes: the image is left out.
        noise = bytes((i * 73 + 41) % 256 for i in range(4096))
        image = pdf.stream("/Type /XObject /Subtype /Image /Width 32 /Height 32 /ColorSpace /DeviceRGB "
                           "/BitsPerComponent 8 /Filter /JPXDecode", noise)
        return "<< /XObject << /J %d 0 R >> >>" % image
    one_page(os.path.join(out, "jpx-image.pdf"), "q 180 0 0 180 10 10 cm /J Do Q " + BARS, build=jpx)

# ---- font programs

TEXT = "Hamburgefonts"


def afm_widths(name):
    """Code -> width and name -> width of an installed URW face."""
    by_code, by_name = {}, {}
    with open(os.path.join(URW_T1, name + ".afm"), encoding="latin-1") as f:
        for line in f:
            if not line.startswith("C "):
                continue
            fields = dict(part.strip().split(" ", 1) for part in line.split(";") if part.strip())
            code, width, glyph = int(fields["C"]), float(fields["WX"]), fields["N"]
            by_name[glyph] = width
            if code >= 0:
                by_code[code] = width
    return by_code, by_name


def type1_parts(name):
    data, _ = t1Lib.read(os.path.join(URW_T1, name + ".t1"))
    chunks = t1Lib.findEncryptedChunks(data)
    return chunks[0][1], chunks[1][1], b"".join(c for _, c in chunks[2:])


PROGRAMS = None  # where the font-matrix rows' programs are also written, for the outline tests


def keep_program(name, data):
    if PROGRAMS:
        with open(os.path.join(PROGRAMS, name), "wb") as f:
            f.write(data)


def type1_program(pdf, name, clear_edit=None, private_edit=None, keep=None):
    clear, binary, trailer = type1_parts(name)
    if clear_edit:
        clear = clear_edit(clear)
    if private_edit:
        plain, _ = eexec.decrypt(binary, 55665)
        binary, _ = eexec.encrypt(private_edit(plain), 55665)
    data = clear + binary + trailer
    if keep:
        keep_program(keep, data)
    return pdf.stream("/Length1 %d /Length2 %d /Length3 %d" % (len(clear), len(binary), len(trailer)), data)


def simple_font(pdf, subtype, base, descriptor_extras, widths, first=32, encoding="/Encoding /WinAnsiEncoding",
                flags=32):
    descriptor = pdf.add("<< /Type /FontDescriptor /FontName /%s /Flags %d /FontBBox [-200 -300 1200 1000] "
                         "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 %s >>"
                         % (base, flags, descriptor_extras))
    # No widths at all: the program's own advances hold.
    metrics = ("/FirstChar %d /LastChar %d /Widths [%s]" % (first, first + len(widths) - 1,
                                                            " ".join("%g" % w for w in widths))) if widths else ""
    return pdf.add("<< /Type /Font /Subtype /%s /BaseFont /%s %s %s /FontDescriptor %d 0 R >>"
                   % (subtype, base, metrics, encoding, descriptor))


def winansi_widths(by_code, scale=1.0):
    return [by_code.get(code, 0) * scale for code in range(32, 127)]


def text_page(font_name="F"):
    return "0 0 0 rg BT /%s 44 Tf 6 140 Td (Hambu) Tj 0 -60 Td (rgefon) Tj 0 -60 Td (Hamb) Tj ET" % font_name


def cff_subset(path, text, index=0, edit=None):
    """A cut-down OpenType face's bare CFF program, its glyph order and cmap."""
    options = subset.Options()
    options.notdef_outline = True
    options.desubroutinize = True
    font = TTFont(path, fontNumber=index)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    if edit:
        edit(font["CFF "].cff)
    out = io.BytesIO()
    font["CFF "].cff.compile(out, font)
    return out.getvalue(), font.getGlyphOrder(), font.getBestCmap(), font


def fonts(out):
    by_code, by_name = afm_widths("NimbusSans-Regular")

    def skewed(pdf):
        def slant(clear):
            upright = b"/FontMatrix [0.001 0.0 0.0 0.001 0.0 0.0]"
            assert upright in clear
            return clear.replace(upright, b"/FontMatrix [0.001 0 0.0003 0.001 0 0]")
        program = type1_program(pdf, "NimbusSans-Regular", clear_edit=slant, keep="skewed-type1.t1")
        return "<< /Font << /F %d 0 R >> >>" % simple_font(pdf, "Type1", "NimbusSans-Slant_300",
                                                           "/FontFile %d 0 R" % program, winansi_widths(by_code))
    one_page(os.path.join(out, "skewed-type1.pdf"), text_page(), build=skewed)

    def unnamed(pdf):
        def insert(plain):
            at = plain.index(b"/CharStrings")
            begin = plain.index(b"begin", at) + len(b"begin")
            space = plain.index(b"/space ", begin)
            glyph_end = plain.index(b"ND", space) + 2
            copy = b"/" + plain[space + len(b"/space"):glyph_end]
            return plain[:begin] + b"\n" + copy + plain[begin:]
        program = type1_program(pdf, "NimbusSans-Regular", private_edit=insert)
        return "<< /Font << /F %d 0 R >> >>" % simple_font(pdf, "Type1", "NimbusSans-Regular",
                                                           "/FontFile %d 0 R" % program, winansi_widths(by_code))
    one_page(os.path.join(out, "empty-glyph-name-type1.pdf"), text_page(), build=unnamed)

    def extended(pdf):
        def widen(cff):
            cff.topDictIndex[0].FontMatrix = [0.00085, 0, 0, 0.001, 0, 0]
        data, _, _, _ = cff_subset(os.path.join(URW_OTF, "NimbusSans-Regular.otf"), TEXT, edit=widen)
        keep_program("extended.cff", data)
        program = pdf.stream("/Subtype /Type1C", data)
        return "<< /Font << /F %d 0 R >> >>" % simple_font(pdf, "Type1", "NimbusSans-Extend_850",
                                                           "/FontFile3 %d 0 R" % program,
                                                           winansi_widths(by_code, 0.85))
    one_page(os.path.join(out, "extended-cff.pdf"), text_page(), build=extended)

    def empty_real(pdf):
        marker = -7.75
        original = cffLib.encodeNumber
        cffLib.encodeNumber = lambda num: b"\x1e\xff" if num == marker else original(num)
        try:
            def angle(cff):
                cff.topDictIndex[0].ItalicAngle = marker
            data, _, _, _ = cff_subset(os.path.join(URW_OTF, "NimbusSans-Regular.otf"), TEXT, edit=angle)
        finally:
            cffLib.encodeNumber = original
        assert b"\x1e\xff\x0c\x02" in data
        program = pdf.stream("/Subtype /Type1C", data)
        return "<< /Font << /F %d 0 R >> >>" % simple_font(pdf, "Type1", "NimbusSans-Regular",
                                                           "/FontFile3 %d 0 R" % program, winansi_widths(by_code))
    one_page(os.path.join(out, "empty-real-cff.pdf"), text_page(), build=empty_real)

    def composite(pdf, base, descriptor_extras, cid_extras, widths, subtype="CIDFontType0", registry="Adobe",
                  ordering="Identity", supplement=0):
        descriptor = pdf.add("<< /Type /FontDescriptor /FontName /%s /Flags 4 /FontBBox [-200 -300 1200 1000] "
                             "/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 %s >>"
                             % (base, descriptor_extras))
        cid = pdf.add("<< /Type /Font /Subtype /%s /BaseFont /%s /CIDSystemInfo << /Registry (%s) /Ordering (%s) "
                      "/Supplement %d >> /FontDescriptor %d 0 R /DW 1000 /W [%s] %s >>"
                      % (subtype, base, registry, ordering, supplement, descriptor, widths, cid_extras))
        return pdf.add("<< /Type /Font /Subtype /Type0 /BaseFont /%s /Encoding /Identity-H /DescendantFonts [%d 0 R] >>"
                       % (base, cid))

    def hex_codes(codes):
        return "<" + "".join("%04X" % c for c in codes) + ">"

    cff_bytes, order, cmap, subset_font = cff_subset(os.path.join(URW_OTF, "NimbusSans-Regular.otf"), TEXT)
    gids = [order.index(cmap[ord(ch)]) for ch in TEXT]
    hmtx = subset_font["hmtx"]

    def bare(pdf):
        program = pdf.stream("/Subtype /Type1C", cff_bytes)
        widths = " ".join("%d [%d]" % (g, hmtx[order[g]][0]) for g in sorted(set(gids)))
        font = composite(pdf, "NimbusSans-Regular", "/FontFile3 %d 0 R" % program, "", widths)
        return "<< /Font << /F %d 0 R >> >>" % font
    one_page(os.path.join(out, "bare-cff-under-cid.pdf"),
             "0 0 0 rg BT /F 44 Tf 6 140 Td %s Tj 0 -60 Td %s Tj ET" % (hex_codes(gids[:5]), hex_codes(gids[5:11])),
             build=bare)

    japanese = "\u65e5\u672c\u8a9e\u306e\u6587\u5b57"

    # A Top DICT matrix at half the usual scale and Font DICTs at twice the unit: only
    # their product draws glyphs of one em.
    def identity_fd(cff):
        top = cff.topDictIndex[0]
        top.FontMatrix = [0.0005, 0, 0, 0.0005, 0, 0]
        for fd in top.FDArray:
            fd.FontMatrix = [2, 0, 0, 2, 0, 0]

    def cid_fd(pdf):
        data, jorder, jcmap, _ = cff_subset(NOTO_CJK, japanese, index=0, edit=identity_fd)
        cids = [int(jcmap[ord(ch)][3:]) for ch in japanese]
        keep_program("cid-fd-matrix.cff", data)
        program = pdf.stream("/Subtype /CIDFontType0C", data)
        font = composite(pdf, "NotoSansCJKjp-Regular", "/FontFile3 %d 0 R" % program, "", "", ordering="Identity")
        pdf.codes = cids
        return "<< /Font << /F %d 0 R >> >>" % font
    pdf = Pdf()
    resources = cid_fd(pdf)
    pdf.write(os.path.join(out, "cid-cff-fd-matrix.pdf"),
              [pdf.page("0 0 0 rg BT /F 48 Tf 4 130 Td %s Tj 0 -60 Td %s Tj ET" % (hex_codes(pdf.codes[:4]), hex_codes(pdf.codes[4:])), resources)])

    # A face unlike the substitute its name would get, so that only its own glyphs agree.
    def collection(pdf):
        font = TTFont(DEJAVU_SERIF)
        options = subset.Options()
        options.notdef_outline = True
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=TEXT)
        subsetter.subset(font)
        ttc = TTCollection()
        ttc.fonts = [font]
        buffer = io.BytesIO()
        ttc.save(buffer)
        program = pdf.stream("/Length1 %d" % len(buffer.getvalue()), buffer.getvalue())
        upem = font["head"].unitsPerEm
        widths = [font["hmtx"][font.getBestCmap()[c]][0] * 1000 / upem if c in font.getBestCmap() else 0
                  for c in range(32, 127)]
        return "<< /Font << /F %d 0 R >> >>" % simple_font(pdf, "TrueType", "LiberationSans",
                                                           "/FontFile2 %d 0 R" % program, widths)
    one_page(os.path.join(out, "ttc-in-fontfile2.pdf"), text_page(), build=collection)

    # A subset that keeps every glyph's place, its first glyph records empty: it still
    # draws its own glyphs.
    def kept_places(pdf):
        font = TTFont(DEJAVU_SERIF)
        options = subset.Options()
        options.retain_gids = True
        subsetter = subset.Subsetter(options)
        subsetter.populate(text="Hamburgefons")
        subsetter.subset(font)
        buffer = io.BytesIO()
        font.save(buffer)
        program = pdf.stream("/Length1 %d" % len(buffer.getvalue()), buffer.getvalue())
        cmap, upem = font.getBestCmap(), font["head"].unitsPerEm
        widths = [font["hmtx"][cmap[c]][0] * 1000 / upem if c in cmap else 0 for c in range(32, 127)]
        return "<< /Font << /F %d 0 R >> >>" % simple_font(pdf, "TrueType", "LiberationSans",
                                                           "/FontFile2 %d 0 R" % program, widths)
    one_page(os.path.join(out, "subset-with-empty-first-glyphs.pdf"), text_page(), build=kept_places)

    def no_outlines(pdf):
        font = TTFont(LIBERATION)
        options = subset.Options()
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=TEXT)
        subsetter.subset(font)
        font["head"].unitsPerEm = 0
        buffer = io.BytesIO()
        font.save(buffer)
        program = pdf.stream("/Length1 %d" % len(buffer.getvalue()), buffer.getvalue())
        return "<< /Font << /F %d 0 R >> >>" % simple_font(pdf, "TrueType", "Helvetica",
                                                           "/FontFile2 %d 0 R" % program, winansi_widths(by_code))
    one_page(os.path.join(out, "font-without-outlines.pdf"), text_page(), build=no_outlines)

    def symbolic(pdf):
        program = type1_program(pdf, "StandardSymbolsPS")
        return "<< /Font << /F %d 0 R >> >>" % simple_font(pdf, "Type1", "StandardSymbolsPS",
                                                           "/FontFile %d 0 R" % program, [], encoding="", flags=4)
    one_page(os.path.join(out, "symbolic-without-encoding.pdf"),
             "0 0 0 rg BT /F 44 Tf 6 140 Td (abgdp) Tj 0 -60 Td (WXYZ) Tj ET", build=symbolic)


# ---- fonts that are not embedded

def substitutes(out):
    def standard(base, flags=32, encoding="/Encoding /WinAnsiEncoding"):
        def build(pdf):
            return "<< /Font << /F %d 0 R >> >>" % pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /%s %s >>"
                                                           % (base, encoding))
        return build
    one_page(os.path.join(out, "symbol.pdf"), "0 0 0 rg BT /F 44 Tf 6 140 Td (abgdp) Tj 0 -60 Td (WXYZ) Tj ET",
             build=standard("Symbol", encoding=""))
    one_page(os.path.join(out, "zapfdingbats.pdf"), "0 0 0 rg BT /F 40 Tf 6 140 Td (34567) Tj 0 -60 Td (HIJK) Tj ET",
             build=standard("ZapfDingbats", encoding=""))
    one_page(os.path.join(out, "helvetica-oblique.pdf"), text_page(), build=standard("Helvetica-Oblique"))
    # A Japanese CID font that is not embedded: an installed face of the language.
    def mincho(pdf):
        descriptor = pdf.add("<< /Type /FontDescriptor /FontName /MS-Gothic /Flags 4 /FontBBox [0 -140 1000 880] "
                             "/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>")
        cid = pdf.add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /MS-Gothic /CIDSystemInfo << /Registry (Adobe) "
                      "/Ordering (Japan1) /Supplement 6 >> /FontDescriptor %d 0 R /DW 1000 >>" % descriptor)
        font = pdf.add("<< /Type /Font /Subtype /Type0 /BaseFont /MS-Gothic /Encoding /UniJIS-UCS2-H "
                       "/DescendantFonts [%d 0 R] >>" % cid)
        return "<< /Font << /F %d 0 R >> >>" % font
    text = "\u65e5\u672c\u8a9e\u306e\u6587\u5b57"
    codes = "<" + "".join("%04X" % ord(ch) for ch in text) + ">"
    one_page(os.path.join(out, "japanese-cid.pdf"), "0 0 0 rg BT /F 30 Tf 10 110 Td %s Tj ET" % codes, build=mincho)
    # Glyphs of another design drawn to the PDF's widths: wide ones, so that unscaled glyphs would overlap.
    def wide(pdf):
        widths = [380] * 95
        font = pdf.add("<< /Type /Font /Subtype /TrueType /BaseFont /Arial /FirstChar 32 /LastChar 126 /Widths [%s] "
                       "/Encoding /WinAnsiEncoding /FontDescriptor %d 0 R >>"
                       % (" ".join(str(w) for w in widths),
                          pdf.add("<< /Type /FontDescriptor /FontName /Arial /Flags 32 /FontBBox [-200 -300 1200 1000] "
                                  "/ItalicAngle 0 /Ascent 900 /Descent -200 /CapHeight 700 /StemV 80 >>")))
        return "<< /Font << /F %d 0 R >> >>" % font
    one_page(os.path.join(out, "widths-scaled.pdf"), "0 0 0 rg BT /F 40 Tf 4 130 Td (Hamb) Tj 0 -60 Td (urge) Tj ET", build=wide)


def main():
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    global PROGRAMS
    out = sys.argv[1]
    PROGRAMS = os.path.join(out, "programs")
    os.makedirs(PROGRAMS, exist_ok=True)
    for group, make in (("pages", pages), ("gstate", gstate), ("fonts", fonts), ("substitutes", substitutes)):
        folder = os.path.join(out, group)
        os.makedirs(folder, exist_ok=True)
        make(folder)


if __name__ == "__main__":
    main()
