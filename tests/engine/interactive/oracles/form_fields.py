#!/usr/bin/python3
"""Prints the form of a PDF as qpdf and pypdf read it, one line each:
  qpdf|FULL NAME|FIELD TYPE|VALUE|APPEARANCE STATE|PAGE|X0,Y0,X1,Y1|FIELD FLAGS
    for every widget qpdf lists (qpdf's values: u:text, /Name, rectangle normalised);
  pypdf|FULL NAME|VALUE
    for every field of pypdf's get_fields() (names without the slash; a signature's
    value dictionary as "dictionary");
  form|needappearances|true or false, form|xfa|yes or no;
  pypdf-error|EXCEPTION when pypdf cannot read a damaged form."""
import json
import signal
import subprocess
import sys

import pypdf


# pypdf loops on some damaged forms: its reading stops after this many seconds.
PYPDF_SECONDS = 10


class PypdfTimeout(Exception):
    pass


def stop(signum, frame):
    raise PypdfTimeout()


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
    # pypdf's view: its lines are printed only when it read the whole form.
    signal.signal(signal.SIGALRM, stop)
    signal.alarm(PYPDF_SECONDS)
    lines = []
    has_xfa = False
    try:
        reader = pypdf.PdfReader(path)
        for name, field in (reader.get_fields() or {}).items():
            value = field.get("/V")
            if isinstance(value, dict):
                value = "dictionary"
            elif isinstance(value, list):
                value = ",".join(str(v) for v in value)
            text = "" if value is None else str(value)
            lines.append("|".join(["pypdf", name, text.lstrip("/")]))
        acro = reader.trailer["/Root"].get("/AcroForm")
        has_xfa = acro is not None and "/XFA" in acro.get_object()
    except Exception as error:  # damaged forms that pypdf cannot walk
        lines = ["pypdf-error|" + type(error).__name__]
    signal.alarm(0)
    for line in lines:
        print(line)
    print("form|needappearances|" + ("true" if form.get("needappearances") else "false"))
    print("form|xfa|" + ("yes" if has_xfa else "no"))


main()
