#!/usr/bin/python3
"""Prints the objects of a PDF as qpdf reads them: one line per dictionary entry,
"NUMBER /Key VALUE", VALUE as compact JSON with numbers rounded to three decimals
(qpdf writes strings as "u:text" or "b:hex"). Streams print their dictionary."""
import json
import subprocess
import sys


def normal(value):
    if isinstance(value, bool) or value is None:
        return value
    if isinstance(value, (int, float)):
        rounded = round(float(value), 3)
        return int(rounded) if rounded == int(rounded) else rounded
    if isinstance(value, list):
        return [normal(v) for v in value]
    if isinstance(value, dict):
        return {k: normal(v) for k, v in value.items()}
    return value


def main():
    out = subprocess.run(["qpdf", "--json=2", "--json-key=qpdf", sys.argv[1]],
                         capture_output=True, check=False)
    if out.returncode not in (0, 3):
        sys.stderr.write(out.stderr.decode(errors="replace"))
        sys.exit(out.returncode)
    objects = json.loads(out.stdout)["qpdf"][1]
    for key, obj in objects.items():
        if not key.startswith("obj:"):
            continue
        number = key.split(":")[1].split()[0]
        body = obj.get("value")
        if body is None and "stream" in obj:
            body = obj["stream"].get("dict")
        if not isinstance(body, dict):
            continue
        for entry, value in body.items():
            print(number, entry, json.dumps(normal(value), separators=(",", ":"), sort_keys=True,
                                             ensure_ascii=False))


main()
