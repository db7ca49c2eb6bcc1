#!/usr/bin/env python3
"""Writes a one-page form of text fields for the in-place inputs: small 17.5-point fields
with a fixed and an automatic font size, fields with a yellow, a grey, an empty and no
/MK /BG, and a field "limit.part" whose /MaxLen 4 sits on its parent only:
make_input_fields.py OUT.pdf"""
import sys

import pikepdf
from pikepdf import Array, Dictionary, Name, String

pdf = pikepdf.new()
pdf.add_blank_page(page_size=(612, 792))
page = pdf.pages[0]
helv = pdf.make_indirect(Dictionary(Type=Name.Font, Subtype=Name.Type1, BaseFont=Name.Helvetica,
                                    Encoding=Name.WinAnsiEncoding))
fields = Array()
annots = Array()


def widget(name, rect, da, value=None, mk=None, parent=None, flags=0):
    d = Dictionary(Type=Name.Annot, Subtype=Name.Widget, Rect=Array(rect), F=4, P=page.obj)
    if parent is None:
        d.FT = Name.Tx
    d.T = String(name)
    if da is not None:
        d.DA = String(da)
    if value is not None:
        d.V = String(value)
    if mk is not None:
        d.MK = mk
    if flags:
        d.Ff = flags
    d = pdf.make_indirect(d)
    if parent is None:
        fields.append(d)
    else:
        d.Parent = parent
        parent.Kids.append(d)
    annots.append(d)
    return d


widget("small", [50, 700, 250, 717.5], "/Helv 12 Tf 0 g", "Hello", Dictionary(BG=Array([1, 1, 0.8])))
widget("auto", [300, 700, 500, 717.5], "/Helv 0 Tf 0 g", "Auto")
widget("grey", [50, 650, 250, 670], "/Helv 10 Tf 0 g", None, Dictionary(BG=Array([0.75])))
widget("clear", [300, 650, 500, 670], "/Helv 10 Tf 0 g", None, Dictionary(BG=Array([])))
limit = pdf.make_indirect(Dictionary(FT=Name.Tx, T=String("limit"), MaxLen=4, Kids=Array(), DA=String("/Helv 10 Tf 0 g")))
fields.append(limit)
widget("part", [50, 600, 250, 620], None, "abc", parent=limit)
pdf.Root.AcroForm = Dictionary(Fields=fields, DR=Dictionary(Font=Dictionary(Helv=helv)), DA=String("/Helv 0 Tf 0 g"))
page.Annots = annots
pdf.save(sys.argv[1])
