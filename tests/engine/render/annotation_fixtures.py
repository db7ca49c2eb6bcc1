#!/usr/bin/python3
"""Writes the pages of the annotation drawing tables: one PDF file per row, each with the
kind of annotation the row names and an appearance stream as viewers write them, over
page content of its own; and, for each page geometry, the same page without annotations
(bare-*.pdf), which shows that a row's annotation is there to be seen.

Usage: annotation_fixtures.py OUT_DIR
"""
import os
import sys

from render_fault_fixtures import Pdf

# /F bits.
PRINT, HIDDEN, NO_ZOOM, NO_ROTATE, NO_VIEW, INVISIBLE = 4, 2, 8, 16, 32, 1

# What the page shows beneath its annotations: bars and a line of text.
CONTENT = ("0.75 g 10 10 180 12 re f 0.2 0.3 0.6 rg 10 150 60 40 re f "
           "0 g BT /F1 14 Tf 20 120 Td (Hamburgefonts) Tj ET 0 g 20 60 160 8 re f")
HELVETICA = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
HELVETICA_BOLD = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>"

PLAIN = "/MediaBox [0 0 200 200]"
ROTATED = "/MediaBox [0 0 200 200] /Rotate 90"
# A media box that does not start at 0,0, with a crop box inside it.
OFFSET = "/MediaBox [100 200 400 500] /CropBox [120 220 380 480]"


def form(pdf, bbox, content, resources="", extra=""):
    return pdf.stream("/Type /XObject /Subtype /Form /BBox [%s] %s %s" %
                      (bbox, "/Resources " + resources if resources else "", extra), content)


def annot(pdf, subtype, rect, ap, flags=PRINT, extra=""):
    normal = ap if isinstance(ap, str) else "%d 0 R" % ap
    return pdf.add("<< /Type /Annot /Subtype /%s /Rect [%s] /F %d /AP << /N %s >> %s >>" %
                   (subtype, rect, flags, normal, extra))


# ---- the kinds, each as a function of the Pdf and an (x, y) shift of the page's space

def highlight(pdf, dx=0, dy=0):
    # Written in page space and multiplied onto the page, as the common editors write it;
    # over a blank stretch of the page, where multiplying paints as plain filling does
    # (the render device does not apply blend modes).
    x0, y0 = 15 + dx, 75 + dy
    gs = pdf.add("<< /Type /ExtGState /BM /Multiply /ca 1 >>")
    ap = form(pdf, "%g %g %g %g" % (x0, y0, x0 + 170, y0 + 35),
              "/G gs 1 0.9 0 rg %g %g 170 35 re f" % (x0, y0), "<< /ExtGState << /G %d 0 R >> >>" % gs)
    quads = "%g %g %g %g %g %g %g %g" % (x0, y0 + 35, x0 + 170, y0 + 35, x0, y0, x0 + 170, y0)
    return annot(pdf, "Highlight", "%g %g %g %g" % (x0, y0, x0 + 170, y0 + 35), ap,
                 extra="/QuadPoints [%s] /C [1 0.9 0]" % quads)


def ink(pdf, dx=0, dy=0):
    ap = form(pdf, "0 0 160 110", "0 0 0.8 RG 5 w 1 J 1 j 5 5 m 45 105 l 80 5 l 115 105 l 155 5 l S")
    return annot(pdf, "Ink", "%g %g %g %g" % (20 + dx, 30 + dy, 180 + dx, 140 + dy), ap,
                 extra="/InkList [[25 35 65 135 100 35 135 135 175 35]] /C [0 0 0.8]")


def stamp(pdf, dx=0, dy=0):
    # Turned by 30 degrees through its /Matrix; /Rect is the turned box's bounds.
    font = pdf.add(HELVETICA_BOLD)
    ap = form(pdf, "0 0 150 50",
              "0.85 0.1 0.1 RG 0.98 0.85 0.85 rg 4 w 2 2 146 46 re b "
              "0.85 0.1 0.1 rg BT /HB 26 Tf 12 16 Td (APPROVED) Tj ET",
              "<< /Font << /HB %d 0 R >> >>" % font, "/Matrix [0.866025 0.5 -0.5 0.866025 0 0]")
    return annot(pdf, "Stamp", "%g %g %g %g" % (25 + dx, 40 + dy, 179.9 + dx, 158.3 + dy), ap,
                 extra="/Name /Approved")


def square(pdf, dx=0, dy=0):
    # A box that does not start at the origin, as some editors write it.
    ap = form(pdf, "10 10 160 130", "0.8 0 0 RG 0.7 0.85 1 rg 6 w 13 13 144 114 re b")
    return annot(pdf, "Square", "%g %g %g %g" % (25 + dx, 40 + dy, 175 + dx, 160 + dy), ap,
                 extra="/C [0.8 0 0] /IC [0.7 0.85 1] /BS << /W 6 >>")


def circle(pdf, dx=0, dy=0):
    k = 0.5523 * 70
    path = ("75 5 m %g 5 145 %g 145 75 c 145 %g %g 145 75 145 c %g 145 5 %g 5 75 c 5 %g %g 5 75 5 c" %
            (75 + k, 75 - k, 75 + k, 75 + k, 75 - k, 75 + k, 75 - k, 75 - k))
    ap = form(pdf, "0 0 150 150", "0 0.5 0 RG 0.8 1 0.8 rg 6 w " + path + " b")
    return annot(pdf, "Circle", "%g %g %g %g" % (25 + dx, 25 + dy, 175 + dx, 175 + dy), ap,
                 extra="/C [0 0.5 0] /IC [0.8 1 0.8]")


def freetext(pdf, dx=0, dy=0):
    font = pdf.add(HELVETICA)
    ap = form(pdf, "0 0 170 60",
              "1 1 0.8 rg 0 0 170 60 re f 0 G 1.5 w 0.75 0.75 168.5 58.5 re S "
              "BT /Helv 20 Tf 0 0 0 rg 8 22 Td (Please check) Tj ET",
              "<< /Font << /Helv %d 0 R >> >>" % font)
    return annot(pdf, "FreeText", "%g %g %g %g" % (15 + dx, 80 + dy, 185 + dx, 140 + dy), ap,
                 extra="/Contents (Please check) /DA (0 g /Helv 20 Tf)")


def note(pdf, dx=0, dy=0, flags=PRINT | NO_ZOOM | NO_ROTATE):
    # A comment icon that stays upright on turned pages, as notes are written.
    ap = form(pdf, "0 0 60 70",
              "1 0.85 0.2 rg 0 0 0 RG 2 w 1 1 58 68 re b 0 g 10 52 40 5 re f 10 38 40 5 re f 10 24 28 5 re f")
    return annot(pdf, "Text", "%g %g %g %g" % (30 + dx, 90 + dy, 90 + dx, 160 + dy), ap, flags,
                 extra="/Contents (A note) /Name /Comment")


KINDS = {"highlight": highlight, "ink": ink, "stamp": stamp, "square": square, "circle": circle,
         "freetext": freetext, "note": note}


def page_file(path, geometry, build=None, dx=0, dy=0):
    """One page of the geometry with the content shifted by (dx, dy) and the annotations
    that build makes (a list of object numbers)."""
    pdf = Pdf()
    font = pdf.add(HELVETICA)
    annots = build(pdf) if build else []
    extras = geometry + (" /Annots [%s]" % " ".join("%d 0 R" % a for a in annots) if annots else "")
    content = "1 0 0 1 %g %g cm " % (dx, dy) + CONTENT
    pdf.write(path, [pdf.page(content, "<< /Font << /F1 %d 0 R >> >>" % font, extras)])


def main(out):
    for group in ("kinds", "pages", "flags", "special"):
        os.makedirs(os.path.join(out, group), exist_ok=True)
    page_file(os.path.join(out, "bare-plain.pdf"), PLAIN)
    page_file(os.path.join(out, "bare-rotated.pdf"), ROTATED)
    page_file(os.path.join(out, "bare-offset.pdf"), OFFSET, dx=100, dy=200)

    for name, make in KINDS.items():
        page_file(os.path.join(out, "kinds", name + ".pdf"), PLAIN, lambda pdf, make=make: [make(pdf)])

    # Several kinds on a turned page, and on a page whose boxes do not start at 0,0.
    page_file(os.path.join(out, "pages", "rotated.pdf"), ROTATED,
              lambda pdf: [square(pdf), ink(pdf), stamp(pdf)])
    page_file(os.path.join(out, "pages", "rotated-note.pdf"), ROTATED, lambda pdf: [freetext(pdf), note(pdf)])
    page_file(os.path.join(out, "pages", "offset.pdf"), OFFSET,
              lambda pdf: [circle(pdf, 100, 200), ink(pdf, 100, 200), note(pdf, 100, 200)], 100, 200)

    # Flags: hidden and no-view draw nothing on screen; print-only (print and no-view) is
    # printed but not shown; one without the print flag is shown but not printed.
    def flagged(flags):
        def build(pdf):
            ap = form(pdf, "0 0 150 120", "0.8 0 0 RG 0.7 0.85 1 rg 6 w 3 3 144 114 re b")
            return [annot(pdf, "Square", "25 40 175 160", ap, flags)]
        return build
    for name, flags in (("hidden", HIDDEN | PRINT), ("noview", NO_VIEW), ("print-only", PRINT | NO_VIEW),
                        ("not-printed", 0), ("printed", PRINT)):
        page_file(os.path.join(out, "flags", name + ".pdf"), PLAIN, flagged(flags))

    # A set of appearance states: the one /AS names is drawn.
    def states(pdf):
        on = form(pdf, "0 0 150 120", "0 0.6 0 rg 0 0 150 120 re f")
        off = form(pdf, "0 0 150 120", "0.8 0 0 rg 0 0 150 120 re f")
        return [annot(pdf, "Square", "25 40 175 160", "<< /On %d 0 R /Off %d 0 R >>" % (on, off), PRINT,
                      "/AS /On")]
    page_file(os.path.join(out, "special", "states.pdf"), PLAIN, states)

    # A link that carries an appearance draws it; a pop-up, which has none of its own,
    # draws nothing even where the file gives it one.
    def link(pdf):
        ap = form(pdf, "0 0 150 120", "0 0 1 RG 0.85 0.9 1 rg 4 w 2 2 146 116 re b")
        return [annot(pdf, "Link", "25 40 175 160", ap, PRINT, "/Border [0 0 0] /A << /S /URI /URI (http://a.b) >>")]
    page_file(os.path.join(out, "special", "link.pdf"), PLAIN, link)

    def popup(pdf):
        ap = form(pdf, "0 0 150 120", "1 1 0.7 rg 0 G 2 w 1 1 148 118 re b")
        return [annot(pdf, "Popup", "25 40 175 160", ap, PRINT, "/Open true")]
    page_file(os.path.join(out, "special", "popup.pdf"), PLAIN, popup)

    # The invisible flag hides only kinds outside the standard ones.
    def invisible(subtype):
        def build(pdf):
            ap = form(pdf, "0 0 150 120", "0.5 0 0.5 rg 0 0 150 120 re f")
            return [annot(pdf, subtype, "25 40 175 160", ap, PRINT | INVISIBLE)]
        return build
    page_file(os.path.join(out, "special", "invisible-square.pdf"), PLAIN, invisible("Square"))
    page_file(os.path.join(out, "special", "invisible-unknown.pdf"), PLAIN, invisible("Scribble"))


if __name__ == "__main__":
    main(sys.argv[1])
