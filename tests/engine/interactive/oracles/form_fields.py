#!/usr/bin/python3
"""Prints the form of a PDF as qpdf and pypdf read it, one line each:
  qpdf|FULL NAME|FIELD TYPE|VALUE|APPEARANCE STATE|PAGE|X0,Y0,X1,Y1|FIELD FLAGS
    for every widget qpdf lists (qpdf's values: u:text, /Name, rectangle normalised);
  pypdf|FULL NAME|VALUE
    for every field of pypdf's get_fields() (names without the slash; a signature's
    value dictionary as "dictionary");
  form|needappearances|true or false, form|xfa|yes or no."""
import json
import subprocess
import sys

import pypdf


def number(value):
    rounded = round(float(value), 2)
    return str(int(rounded)) if rounded == int(rounded) else str(rounded)


def main():
    path = sys.argv[1]
    out = subprocess.run(["qpdf", "--json=2", "--json-key=acroform", "--json-key=qpdf", path],
                         capture_output=True, check=False)
    if out.returncode not in (0, 3):
        sys.stderr.write(out.stderr.decode(errors="replace"))
        sys.exit(out.returncode)
    data = json.loads(out.stdout)
    objects = data["qpdf"][1]
    form = data["acroform"]
    for field in form["fields"]:
        widget = field["annotation"]["object"]
        body = objects.get("obj:" + widget, {}).get("value", {})
        rect = body.get("/Rect", [0, 0, 0, 0])
        box = [min(rect[0], rect[2]), min(rect[1], rect[3]), max(rect[0], rect[2]), max(rect[1], rect[3])]
        value = field["value"]
        print("|".join(["qpdf", field["fullname"], field["fieldtype"], "" if value is None else str(value),
                        field["annotation"]["appearancestate"], str(field["pageposfrom1"]),
                        ",".join(number(v) for v in box), str(field["fieldflags"])]))
    reader = pypdf.PdfReader(path)
    for name, field in (reader.get_fields() or {}).items():
        value = field.get("/V")
        if isinstance(value, dict):
            value = "dictionary"
        elif isinstance(value, list):
            value = ",".join(str(v) for v in value)
        text = "" if value is None else str(value)
        print("|".join(["pypdf", name, text.lstrip("/")]))
    print("form|needappearances|" + ("true" if form.get("needappearances") else "false"))
    root = reader.trailer["/Root"]
    acro = root.get("/AcroForm")
    has_xfa = acro is not None and "/XFA" in acro.get_object()
    print("form|xfa|" + ("yes" if has_xfa else "no"))


main()
