#!/usr/bin/env python3
"""Writes a five-page PDF whose outline is three levels deep, with a URI item and a
sibling after a deep branch: make_outline.py OUT.pdf"""
import sys

import pikepdf
from pikepdf import Array, Dictionary, Name, String

pdf = pikepdf.new()
for i in range(5):
    pdf.add_blank_page(page_size=(300, 400))

with pdf.open_outline() as outline:
    a = pikepdf.OutlineItem("Alpha", 0)
    a1 = pikepdf.OutlineItem("Alpha one", 1)
    a1.children.append(pikepdf.OutlineItem("Alpha one deep", 2))
    a.children.append(a1)
    a.children.append(pikepdf.OutlineItem("Alpha two", 3))
    web = pikepdf.OutlineItem("Web site")
    web.action = Dictionary(S=Name.URI, URI=String("https://example.org/"))
    outline.root.extend([a, web, pikepdf.OutlineItem("Gamma", 4)])
pdf.save(sys.argv[1])
