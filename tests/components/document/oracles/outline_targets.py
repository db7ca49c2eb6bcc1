#!/usr/bin/env python3
"""Prints where each outline item of a PDF leads as pypdf reads it, depth first, one
line an item: title, 1-based page (0 for none), view type, left, top, zoom (empty for
null or absent), tab-separated: outline_targets.py FILE.pdf"""
import sys

import pypdf

reader = pypdf.PdfReader(sys.argv[1])


def number(value):
    if value is None or isinstance(value, pypdf.generic.NullObject):
        return ""
    return repr(float(value))


def walk(items):
    for item in items:
        if isinstance(item, list):
            walk(item)
            continue
        page = reader.get_destination_page_number(item) + 1 if item.get("/Page") is not None else 0
        page = max(page, 0)
        fields = [item.title, str(page), str(item.typ), number(item.get("/Left")), number(item.get("/Top")),
                  number(item.get("/Zoom"))]
        print("\t".join(f.replace("\t", " ") for f in fields))


walk(reader.outline)
