#!/usr/bin/env python3
"""Writes SearchSample.pdf, the bundled PDF 1.4 sample of the text-search demo (the older
generation reads PDF 1.0 to 1.6 only): two pages of text in standard fonts, with words
that occur on both pages, a kerned line and Flate-compressed content.

Run from anywhere: python3 make_searchsample.py [output]; check with qpdf --check."""
import sys
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from samplepdf import pdf_bytes  # noqa: E402

BOLD, SERIF, MONO = 5, 6, 7
FONTS = {"/F1": BOLD, "/F2": SERIF, "/F3": MONO}
PAGES = [
    [("/F1", 18, 72, 720, "Docforge search sample"),
     ("/F2", 12, 72, 690, "This small document is bundled for the text-search demo."),
     ("/F2", 12, 72, 674, "Type a word, press Search, and every match is reported"),
     ("/F2", 12, 72, 658, "with its line, its position on the page and the page number."),
     ("/F2", 12, 72, 634, "Words to try: search, sample, page, Docforge."),
     ("/F3", 10, 72, 610, "finddemo: PDF 1.4, two pages, standard fonts")],
    [("/F1", 14, 72, 720, "Second page"),
     ("/F2", 12, 72, 690, "A match on this page names page 2. The word search"),
     ("/F2", 12, 72, 674, "stands here twice: search."),
     ("/F2", 12, 72, 650, ["Kerned", -250, "words", -250, "are", -250, "found", -250, "too."])],
]


def show(font, size, x, y, text):
    if isinstance(text, list):
        parts = " ".join("(%s)" % t if isinstance(t, str) else str(t) for t in text)
        return "BT %s %d Tf %d %d Td [%s] TJ ET\n" % (font, size, x, y, parts)
    return "BT %s %d Tf %d %d Td (%s) Tj ET\n" % (font, size, x, y, text)


def compressed_stream(text):
    data = zlib.compress(text.encode("latin-1"), 9)
    return b"<< /Filter /FlateDecode /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


objects = {
    1: "<< /Type /Catalog /Pages 2 0 R >>",
    3: "<< /Font << %s >> >>" % " ".join("%s %d 0 R" % (name, num) for name, num in FONTS.items()),
    4: "<< /Title (Docforge search sample) /Author (Docforge) /Creator (make_searchsample.py) >>",
    BOLD: "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
    SERIF: "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>",
    MONO: "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>",
}
kids = []
for i, lines in enumerate(PAGES):
    page, content = 10 + 2 * i, 11 + 2 * i
    objects[page] = "<< /Type /Page /Parent 2 0 R /Resources 3 0 R /Contents %d 0 R >>" % content
    objects[content] = compressed_stream("".join(show(*line) for line in lines))
    kids.append(page)
objects[2] = "<< /Type /Pages /Kids [%s] /Count %d /MediaBox [0 0 612 792] >>" % (
    " ".join("%d 0 R" % k for k in kids), len(kids))

target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("SearchSample.pdf")
target.write_bytes(pdf_bytes(objects, "/Root 1 0 R /Info 4 0 R"))
