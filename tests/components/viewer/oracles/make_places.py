#!/usr/bin/env python3
"""Writes the viewer's page-geometry fixtures into a folder: make_places.py FOLDER [LINKS]

Each widget annotation fills its rectangle with a colour of its own (PALETTE, in
order of the page's /Annots), so that a renderer's picture shows where it lies:
  crop.pdf      a crop box inside the media box that cuts through two lines of text, and
                a text field inside the crop box;
  negative.pdf  a media box that starts at -11.96 11.99, with three text fields;
  rotate90.pdf  a page with /Rotate 90 and a crop box, with three text fields;
  mkr.pdf       text fields with /MK /R 0, 90, 180 and 270 (tall boxes for 90 and 270);
  buttons.pdf   a radio group that is its own widget (no /Kids), a radio group whose
                kids carry their own /T (second one on), and a check box with three
                widgets (all on);
  links.pdf     one page of LINKS link annotations (default 32768) in a grid, each to
                page 2, with a second page;
  nopages.pdf   a /Pages with /Count 2 and no /Kids, two pages among the objects (and
                nopages-kids.pdf, the same with its /Kids);
  streampage.pdf a page tree whose second page dictionary is a stream's (and
                streampage-kids.pdf, the same as a plain dictionary);
  empty.pdf     a page tree that is empty on purpose (/Kids [] /Count 0);
  xfa.pdf       a dynamic XFA form: the page shows the "please wait" text, /AcroForm
                holds /XFA and /NeedsRendering."""
import os
import sys
import zlib

PALETTE = [(230, 30, 30), (30, 160, 30), (30, 30, 230), (210, 160, 0), (160, 0, 160), (0, 150, 150),
           (240, 120, 0), (120, 60, 20)]


def rgb(index):
    return " ".join("%.4f" % (c / 255) for c in PALETTE[index % len(PALETTE)])


class Pdf:
    def __init__(self):
        self.objects = []

    def add(self, body):
        self.objects.append(body)
        return len(self.objects)

    def reserve(self):
        self.objects.append(None)
        return len(self.objects)

    def set(self, number, body):
        self.objects[number - 1] = body

    def stream(self, data, extra=""):
        if isinstance(data, str):
            data = data.encode("latin-1")
        return ("<< /Length %d %s>>\nstream\n" % (len(data), extra)).encode("latin-1") + data + b"\nendstream"

    def write(self, path, root, info=None):
        out = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
        offsets = []
        for i, body in enumerate(self.objects, 1):
            offsets.append(len(out))
            if isinstance(body, str):
                body = body.encode("latin-1")
            out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
        start = len(out)
        out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(self.objects) + 1)
        for offset in offsets:
            out += b"%010d 00000 n \n" % offset
        out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(self.objects) + 1, root, start)
        with open(path, "wb") as f:
            f.write(out)


def font(pdf):
    return pdf.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")


def fill_appearance(pdf, width, height, index, matrix=None, mark=False):
    """A form that fills its box with the widget's colour (a dark mark in the middle for
    an on state)."""
    content = "%s rg 0 0 %s %s re f" % (rgb(index), fmt(width), fmt(height))
    if mark:
        content += " 0.1 g %s %s %s %s re f" % (fmt(width * 0.35), fmt(height * 0.35), fmt(width * 0.3),
                                               fmt(height * 0.3))
    extra = "/Type /XObject /Subtype /Form /BBox [0 0 %s %s] " % (fmt(width), fmt(height))
    if matrix:
        extra += "/Matrix [%s] " % " ".join(fmt(m) for m in matrix)
    return pdf.add(pdf.stream(content, extra))


def fmt(value):
    return ("%.4f" % value).rstrip("0").rstrip(".")


def text_field(pdf, page, name, rect, index, rotation=0):
    x0, y0, x1, y1 = rect
    w, h = x1 - x0, y1 - y0
    # The appearance is drawn unturned and turned into the box, as /MK /R says.
    if rotation in (90, 270):
        matrix = [0, 1, -1, 0, 0, 0] if rotation == 90 else [0, -1, 1, 0, 0, 0]
        ap = fill_appearance(pdf, h, w, index, matrix)
    elif rotation == 180:
        ap = fill_appearance(pdf, w, h, index, [-1, 0, 0, -1, 0, 0])
    else:
        ap = fill_appearance(pdf, w, h, index)
    mk = " /MK << /R %d >>" % rotation if rotation else ""
    return pdf.add("<< /Type /Annot /Subtype /Widget /FT /Tx /T (%s) /V () /Rect [%s] /P %d 0 R /F 4 /DA (/Helv 10 Tf 0 g)"
                   "%s /AP << /N %d 0 R >> >>" % (name, " ".join(fmt(v) for v in rect), page, mk, ap))


def page_with(pdf, pages, media, fields, content, extra="", font_ref=None):
    page = pdf.reserve()
    refs = []
    for make in fields:
        refs.append(make(page))
    contents = pdf.add(pdf.stream(content))
    resources = "<< /Font << /F1 %d 0 R >> >>" % font_ref if font_ref else "<< >>"
    annots = " /Annots [%s]" % " ".join("%d 0 R" % r for r in refs) if refs else ""
    pdf.set(page, "<< /Type /Page /Parent %d 0 R /MediaBox [%s] /Contents %d 0 R /Resources %s%s %s>>"
            % (pages, " ".join(fmt(v) for v in media), contents, resources, annots, extra))
    return page, refs


def finish(pdf, path, pages, kids, fields=None, form_extra=""):
    pdf.set(pages, "<< /Type /Pages /Kids [%s] /Count %d >>" % (" ".join("%d 0 R" % k for k in kids), len(kids)))
    acro = ""
    if fields:
        acro = " /AcroForm %d 0 R" % pdf.add("<< /Fields [%s] /DA (/Helv 10 Tf 0 g)%s >>"
                                            % (" ".join("%d 0 R" % f for f in fields), form_extra))
    root = pdf.add("<< /Type /Catalog /Pages %d 0 R%s >>" % (pages, acro))
    pdf.write(path, root)


def lines_content(x, y, texts, size=18):
    out = "BT /F1 %d Tf %s %s Td" % (size, fmt(x), fmt(y))
    for i, text in enumerate(texts):
        if i:
            out += " 0 %s Td" % fmt(-size * 1.5)
        out += " (%s) Tj" % text
    return out + " ET"


def corner_marks(x0, y0, x1, y1):
    """Four small squares of their own colour at the corners of a box, and its frame."""
    return ("0 0 1 rg %s %s 12 12 re f 1 0 0 rg %s %s 12 12 re f 0 0.6 0 rg %s %s 12 12 re f 0 g %s %s 12 12 re f "
            "0 G 1 w %s %s %s %s re S" % (fmt(x0), fmt(y0), fmt(x1 - 12), fmt(y0), fmt(x0), fmt(y1 - 12),
                                         fmt(x1 - 12), fmt(y1 - 12), fmt(x0 + 0.5), fmt(y0 + 0.5),
                                         fmt(x1 - x0 - 1), fmt(y1 - y0 - 1)))


def fields_page(path, media, content, fields, extra=""):
    """A one-page file of the content with text fields: fields(pdf) gives, for each, a
    maker that takes the page's object number."""
    pdf = Pdf()
    pages = pdf.reserve()
    f = font(pdf)
    page, refs = page_with(pdf, pages, media, fields(pdf), content, extra, f)
    finish(pdf, path, pages, [page], refs)


def make_crop(path):
    content = corner_marks(0, 0, 612, 792) + " 0 g " + lines_content(40, 600, [
        "Two lines of text that the crop box cuts through on both sides",
        "and a second line, in the same size, cut the same way"]) + " " + corner_marks(100, 150, 500, 700)
    fields_page(path, [0, 0, 612, 792], content,
                lambda pdf: [lambda p: text_field(pdf, p, "inside", [150, 400, 350, 430], 0)],
                "/CropBox [100 150 500 700] ")


def make_negative(path):
    media = [-11.96, 11.99, 600.04, 803.99]
    content = corner_marks(*media) + " 0 g " + lines_content(60, 700, ["Label one", "", "Label two", "", "Label three"],
                                                             14)
    fields_page(path, media, content, lambda pdf: [
        lambda p, i=i: text_field(pdf, p, "field%d" % i, [200, 690 - 42 * i, 420, 712 - 42 * i], i) for i in range(3)])


def make_rotate90(path):
    content = corner_marks(20, 30, 580, 760) + " 0 g " + lines_content(60, 700, ["A turned page with three fields"], 14)
    fields_page(path, [0, 0, 612, 792], content, lambda pdf: [
        lambda p, i=i: text_field(pdf, p, "turned%d" % i, [80 + 150 * i, 500, 200 + 150 * i, 540 - 8 * i], i)
        for i in range(3)], "/Rotate 90 /CropBox [20 30 580 760] ")


def make_mkr(path):
    content = corner_marks(0, 0, 612, 792) + " 0 g " + lines_content(60, 740, ["Fields turned by /MK /R"], 14)
    boxes = {0: [60, 600, 240, 625], 90: [300, 500, 321, 616], 180: [60, 540, 240, 565], 270: [400, 480, 421, 596]}
    fields_page(path, [0, 0, 612, 792], content, lambda pdf: [
        lambda p, r=r, i=i: text_field(pdf, p, "r%d" % r, boxes[r], i, r) for i, r in enumerate((0, 90, 180, 270))])


def button_states(pdf, rect, index, on_name, on):
    w, h = rect[2] - rect[0], rect[3] - rect[1]
    on_ap = fill_appearance(pdf, w, h, index, mark=True)
    off_ap = fill_appearance(pdf, w, h, index)
    return "/AS /%s /AP << /N << /%s %d 0 R /Off %d 0 R >> >>" % (on_name if on else "Off", on_name, on_ap, off_ap)


def make_buttons(path):
    pdf = Pdf()
    pages = pdf.reserve()
    f = font(pdf)
    page = pdf.reserve()
    annots = []
    fields = []
    # A radio group that is its own widget: no /Kids.
    rect = [60, 650, 80, 670]
    solo = pdf.add("<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 49152 /T (solo) /V /Off /Rect [%s] /P %d 0 R /F 4 "
                   "/MK << /CA (l) >> %s >>" % (" ".join(fmt(v) for v in rect), page,
                                                button_states(pdf, rect, 0, "Yes", False)))
    annots.append(solo)
    fields.append(solo)
    # A radio group whose kids carry names of their own; the second one is on.
    group = pdf.reserve()
    kids = []
    for k in range(3):
        rect = [60 + 40 * k, 580, 80 + 40 * k, 600]
        kid = pdf.add("<< /Type /Annot /Subtype /Widget /Parent %d 0 R /T (k%d) /Rect [%s] /P %d 0 R /F 4 %s >>"
                      % (group, k, " ".join(fmt(v) for v in rect), page,
                         button_states(pdf, rect, 1 + k, "C%d" % k, k == 1)))
        kids.append(kid)
        annots.append(kid)
    pdf.set(group, "<< /FT /Btn /Ff 49152 /T (named) /V /C1 /Kids [%s] >>" % " ".join("%d 0 R" % k for k in kids))
    fields.append(group)
    # A check box with three widgets, all on.
    box = pdf.reserve()
    widgets = []
    for k in range(3):
        rect = [60 + 60 * k, 500 - 30 * k, 84 + 60 * k, 524 - 30 * k]
        widget = pdf.add("<< /Type /Annot /Subtype /Widget /Parent %d 0 R /Rect [%s] /P %d 0 R /F 4 %s >>"
                         % (box, " ".join(fmt(v) for v in rect), page, button_states(pdf, rect, 4 + k, "Yes", True)))
        widgets.append(widget)
        annots.append(widget)
    pdf.set(box, "<< /FT /Btn /T (three) /V /Yes /Kids [%s] >>" % " ".join("%d 0 R" % w for w in widgets))
    fields.append(box)
    content = corner_marks(0, 0, 612, 792) + " 0 g " + lines_content(60, 740, ["Buttons of every shape"], 14)
    contents = pdf.add(pdf.stream(content))
    pdf.set(page, "<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents %d 0 R "
            "/Resources << /Font << /F1 %d 0 R >> >> /Annots [%s] >>"
            % (pages, contents, f, " ".join("%d 0 R" % a for a in annots)))
    finish(pdf, path, pages, [page], fields)


def make_links(path, count):
    pdf = Pdf()
    pages = pdf.reserve()
    first = pdf.reserve()
    second = pdf.reserve()
    # A grid of cells that fills the page: 128 across, as many rows as needed.
    across = 128
    rows = (count + across - 1) // across
    w, h = 600.0 / across, 780.0 / rows
    links = []
    for i in range(count):
        x, y = 6 + (i % across) * w, 786 - (i // across + 1) * h
        links.append("<< /Type /Annot /Subtype /Link /Rect [%s %s %s %s] /Border [0 0 0] /Dest [%d 0 R /Fit] >>"
                     % (fmt(x), fmt(y), fmt(x + w), fmt(y + h), second))
    annots = pdf.add("[" + " ".join("%d 0 R" % pdf.add(l) for l in links) + "]")
    content = pdf.add(pdf.stream("0 0 1 rg 6 6 600 780 re f"))
    pdf.set(first, "<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents %d 0 R /Annots %d 0 R >>"
            % (pages, content, annots))
    pdf.set(second, "<< /Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] >>" % pages)
    finish(pdf, path, pages, [first, second])


def two_text_pages(pdf, pages, label, second_as_stream=False):
    """Two pages of one line each (low on the second one); their objects."""
    f = font(pdf)
    kids = []
    for n in (1, 2):
        contents = pdf.add(pdf.stream(lines_content(72, 700 - 200 * n, [label % n])))
        body = ("/Type /Page /Parent %d 0 R /MediaBox [0 0 612 792] /Contents %d 0 R "
                "/Resources << /Font << /F1 %d 0 R >> >> " % (pages, contents, f))
        kids.append(pdf.add(pdf.stream("", body) if n == 2 and second_as_stream else "<< " + body + ">>"))
    return kids


def make_nopages(path, kids_too):
    """With kids_too the same file with its /Kids: what the repair should find."""
    pdf = Pdf()
    pages = pdf.reserve()
    kids = two_text_pages(pdf, pages, "Page %d of a tree without kids")
    if kids_too:
        return finish(pdf, path, pages, kids)
    pdf.set(pages, "<< /Type /Pages /Count 2 >>")
    root = pdf.add("<< /Type /Catalog /Pages %d 0 R >>" % pages)
    pdf.write(path, root)


def make_streampage(path, as_stream):
    """The second page's dictionary written as a stream's, or (for the reference) as a
    dictionary."""
    pdf = Pdf()
    pages = pdf.reserve()
    finish(pdf, path, pages, two_text_pages(pdf, pages, "Page %d", as_stream))


def make_empty(path):
    pdf = Pdf()
    pages = pdf.add("<< /Type /Pages /Kids [] /Count 0 >>")
    root = pdf.add("<< /Type /Catalog /Pages %d 0 R >>" % pages)
    pdf.write(path, root)


XFA = """<?xml version="1.0" encoding="UTF-8"?>
<xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/">
<template xmlns="http://www.xfa.org/schema/xfa-template/2.8/">
<subform name="form1" layout="tb" locale="en_US"><pageSet><pageArea name="Page1" id="Page1">
<contentArea x="0.25in" y="0.25in" w="8in" h="10.5in"/><medium stock="letter" short="8.5in" long="11in"/>
</pageArea></pageSet>
<subform w="8in" h="10.5in"><field name="TextField1" y="1in" x="1in" w="3in" h="0.3in"><ui><textEdit/></ui>
</field></subform></subform></template>
<xfa:datasets xmlns:xfa="http://www.xfa.org/schema/xfa-data/1.0/"><xfa:data><form1><TextField1>Hello</TextField1>
</form1></xfa:data></xfa:datasets></xdp:xdp>
"""


def make_xfa(path):
    pdf = Pdf()
    pages = pdf.reserve()
    f = font(pdf)
    text = ["Please wait...", "", "If this message is not eventually replaced by the proper contents of the document,",
            "your PDF viewer may not be able to display this type of document."]
    page, _ = page_with(pdf, pages, [0, 0, 612, 792], [], lines_content(30, 740, text, 11), "", f)
    xfa = pdf.add(pdf.stream(zlib.compress(XFA.encode("utf-8")), "/Filter /FlateDecode "))
    pdf.set(pages, "<< /Type /Pages /Kids [%d 0 R] /Count 1 >>" % page)
    acro = pdf.add("<< /Fields [] /XFA %d 0 R /NeedsRendering true >>" % xfa)
    root = pdf.add("<< /Type /Catalog /Pages %d 0 R /AcroForm %d 0 R /NeedsRendering true >>" % (pages, acro))
    pdf.write(path, root)


def main():
    folder = sys.argv[1]
    links = int(sys.argv[2]) if len(sys.argv) > 2 else 32768
    os.makedirs(folder, exist_ok=True)
    make_crop(os.path.join(folder, "crop.pdf"))
    make_negative(os.path.join(folder, "negative.pdf"))
    make_rotate90(os.path.join(folder, "rotate90.pdf"))
    make_mkr(os.path.join(folder, "mkr.pdf"))
    make_buttons(os.path.join(folder, "buttons.pdf"))
    make_links(os.path.join(folder, "links.pdf"), links)
    make_nopages(os.path.join(folder, "nopages.pdf"), False)
    make_nopages(os.path.join(folder, "nopages-kids.pdf"), True)
    make_streampage(os.path.join(folder, "streampage.pdf"), True)
    make_streampage(os.path.join(folder, "streampage-kids.pdf"), False)
    make_empty(os.path.join(folder, "empty.pdf"))
    make_xfa(os.path.join(folder, "xfa.pdf"))


if __name__ == "__main__":
    main()
