#!/usr/bin/python3
"""Copies sys.argv[1] to sys.argv[2] without /AcroForm /NeedAppearances, so that viewers
show the appearance streams the file holds instead of drawing fields themselves."""
import sys

import pikepdf

pdf = pikepdf.open(sys.argv[1])
acro = pdf.Root.get("/AcroForm")
if acro is not None and "/NeedAppearances" in acro:
    del acro["/NeedAppearances"]
pdf.save(sys.argv[2])
