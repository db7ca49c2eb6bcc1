#!/usr/bin/python3
"""Writes a two-page AcroForm to sys.argv[1], made by reportlab: on page 1 a text field
"name" (Ann), a check box "agree" (off), a radio group "color" of red, green (on) and
blue, a combo box "fruit" with the options Apple, Banana, Apple (Apple), a list box
"size" with S, M, L (M), and on pages 1 and 2 the two widgets of one text field "notes"
(first). pikepdf then joins the two "notes" widgets under one parent field and adds a
push button "go" (caption Go) on page 2, which reportlab cannot make."""
import sys

import pikepdf
from reportlab.lib.colors import black, white
from reportlab.pdfgen import canvas


def reportlab_form(path):
    c = canvas.Canvas(path, pagesize=(612, 792))
    style = dict(borderColor=black, fillColor=white, textColor=black, forceBorder=True)
    form = c.acroForm
    form.textfield(name="name", value="Ann", x=72, y=700, width=200, height=24, **style)
    form.checkbox(name="agree", x=72, y=650, size=18, checked=False, buttonStyle="check", **style)
    for i, value in enumerate(["red", "green", "blue"]):
        form.radio(name="color", value=value, selected=value == "green", x=72 + 40 * i, y=600, size=18, **style)
    form.choice(name="fruit", value="Apple", options=["Apple", "Banana", "Apple"], x=72, y=550, width=150,
                height=20, **style)
    form.listbox(name="size", value="M", options=["S", "M", "L"], x=72, y=460, width=100, height=60, **style)
    form.textfield(name="notes", value="first", x=72, y=400, width=200, height=24, **style)
    c.showPage()
    c.acroForm.textfield(name="notes", value="first", x=72, y=700, width=200, height=24, **style)
    c.save()


def finish(path):
    pdf = pikepdf.open(path, allow_overwriting_input=True)
    acro = pdf.Root.AcroForm
    notes = [f for f in acro.Fields if f.get("/T") == "notes"]
    parent = pdf.make_indirect(pikepdf.Dictionary(FT=pikepdf.Name.Tx, T=pikepdf.String("notes"),
                                                  V=pikepdf.String("first"), Kids=pikepdf.Array(notes)))
    for widget in notes:
        for key in ("/T", "/FT", "/V", "/TU"):
            if key in widget:
                del widget[key]
        widget.Parent = parent
    fields = [f for f in acro.Fields if f.get("/T") != "notes"]
    appearance = pdf.make_stream(b"0.8 g 0 0 80 24 re f 0 g BT /Helv 12 Tf 28 7 Td (Go) Tj ET",
                                 Type=pikepdf.Name.XObject, Subtype=pikepdf.Name.Form, BBox=[0, 0, 80, 24])
    helv = pdf.make_indirect(pikepdf.Dictionary(Type=pikepdf.Name.Font, Subtype=pikepdf.Name.Type1,
                                                BaseFont=pikepdf.Name.Helvetica))
    appearance.Resources = pikepdf.Dictionary(Font=pikepdf.Dictionary(Helv=helv))
    page2 = pdf.pages[1]
    button = pdf.make_indirect(pikepdf.Dictionary(
        Type=pikepdf.Name.Annot, Subtype=pikepdf.Name.Widget, FT=pikepdf.Name.Btn, Ff=65536,
        T=pikepdf.String("go"), Rect=[72, 600, 152, 624], F=4, P=page2.obj,
        MK=pikepdf.Dictionary(CA=pikepdf.String("Go"), BG=[0.8]), AP=pikepdf.Dictionary(N=appearance),
        DA=pikepdf.String("/Helv 12 Tf 0 g")))
    page2.obj.Annots.append(button)
    acro.Fields = pikepdf.Array(fields + [parent, button])
    pdf.save(path)


reportlab_form(sys.argv[1])
finish(sys.argv[1])
