#!/usr/bin/env python3
"""Writes a six-page PDF whose outline reaches its pages through named destinations as
pdflatex and hyperref write them (strings in a /Names /Dests tree of /Kids with /Limits,
values << /D [...] >>, items with indirect << /S /GoTo /D (name) >> actions), through
/Dest strings, and through explicit destinations, in every view kind; page 2 has a crop
box off the origin and page 3 is turned by /Rotate 90. With "dests" the names are PDF 1.1
names in the catalog's /Dests instead: make_named_outline.py OUT.pdf [dests]"""
import sys

import pikepdf
from pikepdf import Array, Dictionary, Name, String

out = sys.argv[1]
catalog_dests = len(sys.argv) > 2 and sys.argv[2] == "dests"
pdf = pikepdf.new()
for i in range(6):
    pdf.add_blank_page(page_size=(612, 792))
P = [p.obj for p in pdf.pages]
P[1].CropBox = Array([50, 60, 562, 732])
P[2].Rotate = 90

named = {
    "Doc-Start": Array([P[0], Name.XYZ, 72, 720, None]),
    "section.1": Array([P[0], Name.XYZ, 133.77, 540.5, None]),
    "section.2": Array([P[1], Name.XYZ, 100, 600, None]),
    "section.3": Array([P[2], Name.XYZ, 80, 500, None]),
    "subsection.3.1": Array([P[3], Name.FitH, 400]),
    "page.5": Array([P[4], Name.Fit]),
    "zoomed": Array([P[5], Name.XYZ, 50, 300, 2]),
    "rect": Array([P[3], Name.FitR, 100, 200, 300, 350]),
}
keys = sorted(named)
if catalog_dests:
    pdf.Root.Dests = pdf.make_indirect(Dictionary({"/" + k: named[k] for k in keys}))
    target = lambda key: Name("/" + key)
else:
    # Two leaves under one root, each value an indirect << /D [...] >> as pdftex writes.
    leaves = []
    for half in (keys[:4], keys[4:]):
        pairs = Array()
        for k in half:
            pairs.append(String(k))
            pairs.append(pdf.make_indirect(Dictionary(D=named[k])))
        leaves.append(pdf.make_indirect(Dictionary(Limits=Array([String(half[0]), String(half[-1])]), Names=pairs)))
    pdf.Root.Names = Dictionary(Dests=pdf.make_indirect(Dictionary(Kids=Array(leaves))))
    target = lambda key: String(key)


def goto(key):
    return pdf.make_indirect(Dictionary(S=Name.GoTo, D=target(key)))


items = [
    ("Start", dict(A=goto("Doc-Start"))),
    ("One", dict(A=goto("section.1"))),
    ("Two cropped", dict(A=goto("section.2"))),
    ("Three turned", dict(Dest=target("section.3"))),
    ("Three one across", dict(A=goto("subsection.3.1"))),
    ("Five whole", dict(Dest=target("page.5"))),
    ("Six zoomed", dict(A=goto("zoomed"))),
    ("Rectangle", dict(Dest=target("rect"))),
    ("Explicit", dict(Dest=Array([P[4], Name.XYZ, 20, 700, None]))),
    ("Explicit action", dict(A=Dictionary(S=Name.GoTo, D=Array([P[5], Name.FitH, 650])))),
    ("Web", dict(A=Dictionary(S=Name.URI, URI=String("https://example.org/manual")))),
    ("Nowhere", dict(A=goto("no-such-name"))),
]
objs = [pdf.make_indirect(Dictionary(Title=String(t), **kw)) for t, kw in items]
outline = pdf.make_indirect(Dictionary(Type=Name.Outlines, First=objs[0], Last=objs[-1], Count=len(objs)))
for i, o in enumerate(objs):
    o.Parent = outline
    if i > 0:
        o.Prev = objs[i - 1]
    if i + 1 < len(objs):
        o.Next = objs[i + 1]
pdf.Root.Outlines = outline
pdf.Root.OpenAction = goto("section.2")
pdf.save(out)
