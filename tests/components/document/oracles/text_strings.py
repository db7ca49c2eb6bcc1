"""Prints, as one JSON array, the text of every annotation of page 1 of a PDF as pikepdf
decodes it: [subtype, /Contents, /T, the URI of its action, the JavaScript of its action]."""
import json
import sys

import pikepdf


def text(value):
    return str(value) if value is not None else ""


with pikepdf.open(sys.argv[1]) as pdf:
    rows = []
    for annot in pdf.pages[0].get("/Annots", []):
        action = annot.get("/A", {})
        uri = action.get("/URI")
        rows.append([
            str(annot.get("/Subtype")),
            text(annot.get("/Contents")),
            text(annot.get("/T")),
            bytes(uri).decode("ascii") if uri is not None else "",
            text(action.get("/JS")),
        ])
    print(json.dumps(rows))
