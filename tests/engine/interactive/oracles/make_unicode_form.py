#!/usr/bin/python3
"""Writes a form to sys.argv[1], made by pikepdf: one page for each value of
sys.argv[3:] (UTF-8), with five fields whose names end in the page number: a text field
"textN", a multi-line one "multiN", an editable combo box "comboN" and a list box "listN"
whose one option is the value, and a push button "buttonN" whose caption is the value.
sys.argv[2] holds names (UTF-8, separated by "|") of further text fields on page 1.
Fields have no value and no appearance; the form names Helvetica as /Helv."""
import sys

import pikepdf

# Top-down boxes on a 612 x 792 page: x0, top, x1, bottom.
BOXES = {"text": (50, 50, 350, 80), "multi": (50, 100, 350, 160), "combo": (50, 180, 350, 210),
         "list": (50, 230, 350, 290), "button": (50, 310, 350, 340)}
FLAGS = {"text": 0, "multi": 1 << 12, "combo": (1 << 17) | (1 << 18), "list": 0, "button": 1 << 16}
KINDS = {"text": "/Tx", "multi": "/Tx", "combo": "/Ch", "list": "/Ch", "button": "/Btn"}


def widget(pdf, page, name, kind, box, value):
    x0, top, x1, bottom = box
    entries = dict(Type=pikepdf.Name.Annot, Subtype=pikepdf.Name.Widget, FT=pikepdf.Name(KINDS[kind]),
                   T=pikepdf.String(name), Rect=[x0, 792 - bottom, x1, 792 - top], F=4, P=page.obj,
                   DA=pikepdf.String("/Helv 12 Tf 0 g"),
                   MK=pikepdf.Dictionary(BG=[1, 1, 1], BC=[0, 0, 1]))
    if FLAGS[kind]:
        entries["Ff"] = FLAGS[kind]
    if kind in ("combo", "list"):
        entries["Opt"] = pikepdf.Array([pikepdf.String(value)])
    if kind == "button":
        entries["MK"].CA = pikepdf.String(value)
    field = pdf.make_indirect(pikepdf.Dictionary(**entries))
    page.obj.Annots.append(field)
    return field


def main():
    values = sys.argv[3:]
    names = [n for n in sys.argv[2].split("|") if n]
    pdf = pikepdf.new()
    fields = []
    for number, value in enumerate(values, start=1):
        pdf.add_blank_page(page_size=(612, 792))
        page = pdf.pages[-1]
        page.obj.Annots = pikepdf.Array()
        for kind, box in BOXES.items():
            fields.append(widget(pdf, page, kind + str(number), kind, box, value))
    for i, name in enumerate(names):
        fields.append(widget(pdf, pdf.pages[0], name, "text", (400, 50 + 40 * i, 580, 80 + 40 * i), ""))
    helv = pdf.make_indirect(pikepdf.Dictionary(Type=pikepdf.Name.Font, Subtype=pikepdf.Name.Type1,
                                                BaseFont=pikepdf.Name.Helvetica,
                                                Encoding=pikepdf.Name.WinAnsiEncoding))
    pdf.Root.AcroForm = pikepdf.Dictionary(Fields=pikepdf.Array(fields), DA=pikepdf.String("/Helv 12 Tf 0 g"),
                                           DR=pikepdf.Dictionary(Font=pikepdf.Dictionary(Helv=helv)))
    pdf.save(sys.argv[1])


main()
