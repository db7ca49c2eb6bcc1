#!/usr/bin/python3
"""Font oracle of the styled-text and embedding tests, through pikepdf and fontTools.

  font_programs.py names PDF
      One line per font dictionary: "font|BASEFONT|SUBTYPE|EMBEDDED|FAMILY|STYLE|PSNAME",
      the last three from the name table of the embedded program (empty without one).
  font_programs.py widths PDF SIZE BASEFONT:WORD...
      "width|WORD|POINTS" for each pair: the word's advance at SIZE points in the font
      of that /BaseFont, from its embedded program (hmtx through the Unicode cmap) or,
      for a standard font without one, from the URW base-35 AFM made to its metrics.
"""
import io
import sys

import pikepdf
from fontTools import agl
from fontTools.ttLib import TTFont

AFM_DIR = "/usr/share/fonts/type1/urw-base35/"
AFM_OF = {
    "Helvetica": "NimbusSans-Regular", "Helvetica-Bold": "NimbusSans-Bold",
    "Helvetica-Oblique": "NimbusSans-Italic", "Helvetica-BoldOblique": "NimbusSans-BoldItalic",
    "Courier": "NimbusMonoPS-Regular", "Courier-Bold": "NimbusMonoPS-Bold",
    "Courier-Oblique": "NimbusMonoPS-Italic", "Courier-BoldOblique": "NimbusMonoPS-BoldItalic",
    "Times-Roman": "NimbusRoman-Regular", "Times-Bold": "NimbusRoman-Bold",
    "Times-Italic": "NimbusRoman-Italic", "Times-BoldItalic": "NimbusRoman-BoldItalic",
}


def fonts(pdf):
    for obj in pdf.objects:
        if isinstance(obj, pikepdf.Dictionary) and obj.get("/Type") == "/Font" and "/BaseFont" in obj:
            yield obj


def program_of(font):
    descriptor = font.get("/FontDescriptor")
    if descriptor is None and "/DescendantFonts" in font:
        descriptor = font.DescendantFonts[0].get("/FontDescriptor")
    if descriptor is None:
        return None
    for key in ("/FontFile2", "/FontFile3"):
        if key in descriptor:
            try:
                return TTFont(io.BytesIO(descriptor[key].read_bytes()))
            except Exception:
                return None
    return None


def name_of(program, ids):
    for i in ids:
        record = program["name"].getName(i, 3, 1, 0x409) or program["name"].getName(i, 1, 0, 0)
        if record is not None:
            return str(record)
    return ""


def names(path):
    with pikepdf.open(path) as pdf:
        for font in fonts(pdf):
            program = program_of(font)
            row = [str(font.BaseFont)[1:], str(font.get("/Subtype", ""))[1:], "yes" if program else "no"]
            row += [name_of(program, (16, 1)), name_of(program, (17, 2)), name_of(program, (6,))] if program else ["", "", ""]
            print("font|" + "|".join(row))


def afm_widths(name):
    widths = {}
    with open(AFM_DIR + AFM_OF[name] + ".afm", encoding="latin-1") as afm:
        for line in afm:
            if line.startswith("C "):
                fields = dict(part.strip().split(" ", 1) for part in line.split(";") if part.strip())
                widths[fields["N"]] = float(fields["WX"])
    return widths


def word_width(pdf, base_font, word, size):
    for font in fonts(pdf):
        if str(font.BaseFont)[1:] != base_font:
            continue
        program = program_of(font)
        if program is not None:
            cmap = program.getBestCmap()
            metrics = program["hmtx"].metrics
            units = program["head"].unitsPerEm
            return sum(metrics[cmap.get(ord(c), ".notdef")][0] for c in word) * size / units
        widths = afm_widths(base_font)
        return sum(widths[agl.UV2AGL.get(ord(c), c)] for c in word) * size / 1000
    return -1


def main():
    if sys.argv[1] == "names":
        names(sys.argv[2])
        return
    size = float(sys.argv[3])
    with pikepdf.open(sys.argv[2]) as pdf:
        for pair in sys.argv[4:]:
            base_font, word = pair.split(":", 1)
            print("width|%s|%.3f" % (word, word_width(pdf, base_font, word, size)))


main()
