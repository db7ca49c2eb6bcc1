#!/usr/bin/python3
"""Makes links with reportlab into sys.argv[1] and prints what it was asked for, one
line per link in page order: page|x1,y1,x2,y2 (PDF space)|uri or dest:page,left,top."""
import sys

from reportlab.pdfgen import canvas

LINKS = [
    (1, (50, 700, 200, 720), "uri", "https://example.com/a"),
    (1, (60, 100, 160, 130.5), "dest", (2, 72, 500)),
    (2, (10, 20, 300, 40), "uri", "mailto:someone@example.com"),
    (2, (400, 800, 500, 830), "dest", (1, 0, 792)),
]
SIZES = [(612, 792), (595, 842)]


def main():
    c = canvas.Canvas(sys.argv[1], pagesize=SIZES[0])
    for page in (1, 2):
        c.setPageSize(SIZES[page - 1])
        c.bookmarkPage("page%d" % page, fit="XYZ", left=0, top=SIZES[page - 1][1], zoom=0)
        if page == 2:
            c.bookmarkPage("second", fit="XYZ", left=72, top=500, zoom=0)
        for number, rect, kind, target in LINKS:
            if number != page:
                continue
            if kind == "uri":
                c.linkURL(target, rect, relative=0, thickness=0)
            else:
                name = "second" if target[0] == 2 else "page1"
                c.linkAbsolute("", name, Rect=rect, thickness=0)
        c.showPage()
    c.save()
    for number, rect, kind, target in LINKS:
        what = target if kind == "uri" else "dest:%d,%g,%g" % target
        print("%d|%s|%s" % (number, ",".join("%g" % v for v in rect), what))


main()
