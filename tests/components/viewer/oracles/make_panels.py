#!/usr/bin/env python3
"""Writes a two-page PDF with words to search, an outline of both pages and a text
field on the first page: make_panels.py OUT.pdf"""
import sys

from reportlab.lib.pagesizes import letter
from reportlab.pdfgen import canvas

c = canvas.Canvas(sys.argv[1], pagesize=letter)
for page in (1, 2):
    c.bookmarkPage("p%d" % page)
    c.addOutlineEntry("Chapter %d" % page, "p%d" % page, level=0)
    c.setFont("Helvetica", 14)
    for line in range(5):
        c.drawString(72, 700 - line * 24, "Harbour line %d on page %d" % (line, page))
    if page == 1:
        c.acroForm.textfield(name="name", x=72, y=500, width=240, height=24, borderWidth=1, fontSize=12)
    c.showPage()
c.save()
