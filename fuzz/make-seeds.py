#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, one folder per target, each input in the form its
harness reads: whole files for the document targets, content streams, font programs,
CMaps, images and encoded data cut out of the files (through qpdf's JSON output) for the
others, with the harness's leading parameter bytes.

usage: make-seeds.py OUT_DIR SOURCE_DIR [CORPUS_DIR]
"""
import base64
import glob
import json
import os
import random
import struct
import subprocess
import sys
import zlib

# Keeps a run's start short: the targets read every seed before they mutate.
MAX_FILE = 96 * 1024
MAX_FILES = 40
MAX_PER_TARGET = 48
MAX_PART = 64 * 1024
LOSSLESS = {"/FlateDecode", "/Fl", "/LZWDecode", "/LZW", "/ASCIIHexDecode", "/AHx", "/ASCII85Decode", "/A85",
            "/RunLengthDecode", "/RL"}


def pdf_files(source, corpus):
    files = sorted(glob.glob(os.path.join(source, "samples", "**", "*.pdf"), recursive=True))
    files += sorted(glob.glob(os.path.join(source, "tests", "**", "fixtures", "**", "*.pdf"), recursive=True))
    small = [f for f in files if os.path.getsize(f) <= MAX_FILE]
    if corpus and os.path.isdir(corpus):
        found = sorted(glob.glob(os.path.join(corpus, "**", "*.pdf"), recursive=True))
        found = [f for f in found if os.path.getsize(f) <= MAX_FILE]
        # A spread over the corpus rather than the first names.
        random.Random(33).shuffle(found)
        small += found[:MAX_FILES]
    return small


def objects_of(path):
    try:
        out = subprocess.run(["qpdf", "--json=2", "--json-key=qpdf", "--json-stream-data=inline",
                              "--decode-level=generalized", path], capture_output=True, timeout=30).stdout
        return json.loads(out)["qpdf"][1]
    except (subprocess.SubprocessError, ValueError, KeyError, IndexError):
        return {}


def filters(d):
    f = d.get("/Filter")
    return [f] if isinstance(f, str) else list(f or [])


def to_pdf(value):
    """The JSON form of a direct object back in PDF syntax; references become null."""
    if isinstance(value, bool):
        return "true" if value else "false"
    if value is None:
        return "null"
    if isinstance(value, (int, float)):
        return str(value)
    if isinstance(value, list):
        return "[" + " ".join(to_pdf(v) for v in value) + "]"
    if isinstance(value, dict):
        return "<< " + " ".join(k + " " + to_pdf(v) for k, v in value.items()) + " >>"
    if value.startswith("/"):
        return value
    if value.endswith(" R"):
        return "null"
    if value.startswith("u:"):
        text = value[2:].replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
        return "(" + text.encode("latin-1", "replace").decode("latin-1") + ")"
    if value.startswith("b:"):
        return "<" + value[2:] + ">"
    return value


class Streams:
    """Streams of the files, by what they are."""

    def __init__(self):
        self.contents, self.type1, self.truetype, self.cff, self.cmaps = [], [], [], [], []
        self.images, self.dct, self.ccitt, self.functions, self.xml = [], [], [], [], []
        self.jbig2 = []

    def add_file(self, path):
        objs = objects_of(path)
        role = {}
        for key, obj in objs.items():
            value = obj.get("value") if isinstance(obj, dict) else None
            if not isinstance(value, dict):
                continue
            contents = value.get("/Contents") if value.get("/Type") == "/Page" else None
            for ref in contents if isinstance(contents, list) else [contents]:
                if isinstance(ref, str):
                    role["obj:" + ref] = "contents"
            for k, name in (("/FontFile", "type1"), ("/FontFile2", "truetype"), ("/FontFile3", "cff")):
                if isinstance(value.get(k), str):
                    role["obj:" + value[k]] = name
            if isinstance(value.get("/ToUnicode"), str):
                role["obj:" + value["/ToUnicode"]] = "cmap"
            if isinstance(value.get("/XFA"), list):
                for ref in value["/XFA"][1::2]:
                    if isinstance(ref, str):
                        role["obj:" + ref] = "xml"
        for key, obj in objs.items():
            stream = obj.get("stream") if isinstance(obj, dict) else None
            if not isinstance(stream, dict) or "data" not in stream:
                continue
            d = stream.get("dict", {})
            data = base64.b64decode(stream["data"])[:MAX_PART]
            decoded = all(f in LOSSLESS for f in filters(d))
            kind = role.get(key)
            if d.get("/Type") == "/CMap":
                kind = "cmap"
            if d.get("/Subtype") == "/Image":
                kind = "image"
            if d.get("/FunctionType") == 4:
                kind = "function"
            if kind == "image":
                rest = {k: v for k, v in d.items() if k not in ("/Length", "/Type", "/Subtype")}
                if decoded:
                    rest.pop("/Filter", None)
                    rest.pop("/DecodeParms", None)
                self.images.append((to_pdf(rest)[3:-3], data))
                if filters(d) == ["/DCTDecode"] or filters(d) == ["/DCT"]:
                    self.dct.append(data)
                if filters(d) in (["/CCITTFaxDecode"], ["/CCF"]):
                    parms = d.get("/DecodeParms") if isinstance(d.get("/DecodeParms"), dict) else {}
                    self.ccitt.append((parms.get("/K", 0), parms.get("/Columns", 1728), data))
                if filters(d) == ["/JBIG2Decode"]:
                    parms = d.get("/DecodeParms") if isinstance(d.get("/DecodeParms"), dict) else {}
                    ref = parms.get("/JBIG2Globals")
                    held = objs.get("obj:" + ref, {}).get("stream", {}) if isinstance(ref, str) else {}
                    globals_ = base64.b64decode(held["data"]) if "data" in held else None
                    self.jbig2.append(jbig2_input(globals_, data))
            elif kind and decoded:
                {"contents": self.contents, "type1": self.type1, "truetype": self.truetype, "cff": self.cff,
                 "cmap": self.cmaps, "function": self.functions, "xml": self.xml}[kind].append(data)


def lzw_encode(data):
    """LZW with early change, as the PDF filter writes it."""
    table = {bytes([i]): i for i in range(256)}
    out, bits, nbits, width, code = bytearray(), 0, 0, 9, 258

    def put(value):
        nonlocal bits, nbits
        bits = bits << width | value
        nbits += width
        while nbits >= 8:
            nbits -= 8
            out.append(bits >> nbits & 0xFF)

    put(256)
    w = b""
    for byte in data:
        wc = w + bytes([byte])
        if wc in table:
            w = wc
            continue
        put(table[w])
        table[wc] = code
        code += 1
        w = bytes([byte])
        if code + 1 >= 1 << width:
            if width == 12:
                put(256)
                table = {bytes([i]): i for i in range(256)}
                width, code = 9, 258
            else:
                width += 1
    if w:
        put(table[w])
    put(257)
    if nbits:
        out.append(bits << (8 - nbits) & 0xFF)
    return bytes(out)


def bmp(width, height, bits):
    palette = b"".join(bytes([i * 255 // max(1, (1 << bits) - 1)] * 3 + [0]) for i in range(1 << bits)) if bits <= 8 else b""
    row = ((width * bits + 31) // 32) * 4
    pixels = bytes((x * 37 + y * 11) & 0xFF for y in range(height) for x in range(row))
    offset = 14 + 40 + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + palette + pixels


def jbig2_input(globals_, page):
    """The JBIG2 target's form: the globals' length (all ones: none), the globals, the page."""
    if globals_ is None:
        return struct.pack("<I", 0xFFFFFFFF) + page
    return struct.pack("<I", len(globals_)) + globals_ + page


def jbig2_segment(number, kind, page, data, referred=()):
    return (struct.pack(">IBB", number, kind, len(referred) << 5) + bytes(referred) + bytes([page]) +
            struct.pack(">I", len(data)) + data)


def jbig2_pages():
    """Pages made here: a blank page, and generic regions coded arithmetically (every
    template) and with MMR, over bytes that decode to some picture."""
    info = struct.pack(">IIIIBH", 64, 48, 0, 0, 0, 0)
    end = jbig2_segment(9, 49, 1, b"")
    pages = [jbig2_segment(0, 48, 1, info) + end]
    noise = bytes(random.Random(36).randrange(256) for _ in range(200))
    for template in range(4):
        at = b"\x03\xff\xfd\xff\x02\xfe\xfe\xfe" if template == 0 else b"\x03\xff"
        region = struct.pack(">IIIIB", 64, 48, 0, 0, 0) + bytes([template << 1]) + at + noise + b"\xff\xac"
        pages.append(jbig2_segment(0, 48, 1, info) + jbig2_segment(1, 38, 1, region) + end)
    mmr = struct.pack(">IIIIB", 64, 48, 0, 0, 0) + b"\x01" + noise[:64]
    pages.append(jbig2_segment(0, 48, 1, info) + jbig2_segment(1, 39, 1, mmr) + end)
    return [jbig2_input(None, p) for p in pages]


def jbig2_files(corpus):
    """The fixture files beside the corpus and the corpus files that hold JBIG2 data."""
    if not corpus or not os.path.isdir(corpus):
        return []
    found = sorted(glob.glob(os.path.join(corpus, "..", "fixtures", "**", "*.pdf"), recursive=True))
    found += sorted(glob.glob(os.path.join(corpus, "**", "*.pdf"), recursive=True))
    return [f for f in found if b"JBIG2" in read(f)]


def length_prefixed(parts):
    out = b""
    for p in parts[:-1]:
        out += struct.pack("<I", len(p)) + p
    return out + parts[-1]


def system_fonts(pattern, limit):
    return sorted(f for f in glob.glob(pattern, recursive=True) if os.path.getsize(f) <= 512 * 1024)[:limit]


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    out, source = sys.argv[1], sys.argv[2]
    corpus = sys.argv[3] if len(sys.argv) > 3 else ""
    files = pdf_files(source, corpus)
    pdfs = [read(f) for f in files]
    s = Streams()
    for f in files:
        s.add_file(f)
    for f in jbig2_files(corpus):
        if f not in files:
            s.add_file(f)
    regressions = [read(f) for f in sorted(glob.glob(os.path.join(source, "fuzz", "regressions", "font_type1", "*")))]
    type1 = regressions + s.type1 + [read(f) for f in system_fonts("/usr/share/fonts/type1/**/*.t1", 4)]
    truetype = s.truetype + [read(f) for f in system_fonts("/usr/share/fonts/truetype/**/*.ttf", 4)]
    cff = s.cff + [read(f) for f in system_fonts("/usr/share/fonts/opentype/**/*.otf", 2)]
    contents = s.contents or [b"BT /F1 12 Tf 72 720 Td (Hello) Tj ET 0 0 m 100 100 l S"]
    cmaps = s.cmaps or [b"/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange "
                        b"<00> <FF> endcodespacerange 1 beginbfrange <20> <7E> <0020> endbfrange endcmap end end"]
    text = b"Hello, fuzz 0123"
    simple = b"<< /Type /Font /Subtype /TrueType /BaseFont /Fuzz /FirstChar 32 /LastChar 126 /FontDescriptor 9 0 R >>"
    cid = (b"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Fuzz /CIDSystemInfo << /Registry (Adobe) "
           b"/Ordering (Identity) /Supplement 0 >> /FontDescriptor 9 0 R /CIDToGIDMap /Identity /DW 500 >>")
    simple1 = b"<< /Type /Font /Subtype /Type1 /BaseFont /Fuzz /FontDescriptor 9 0 R >>"
    cid0 = cid.replace(b"CIDFontType2", b"CIDFontType0")
    programs = [(simple, cid, p) for p in truetype] + [(simple1, cid0, p) for p in type1 + cff]
    seeds = {
        "annot_fuzz": pdfs, "document_fuzz": pdfs, "form_fuzz": pdfs, "load_save_fuzz": pdfs,
        "legacy_load_fuzz": pdfs, "legacy_search_fuzz": pdfs,
        "widget_fuzz": [b"\x02" + p for p in pdfs],
        "parser_fuzz": [bytes([i % 4]) + p for i, p in enumerate(pdfs)],
        "content_fuzz": [bytes([i * 7 % 256, i % 4]) + c for i, c in enumerate(contents)],
        "render_fuzz": [bytes([4, i % 4, i % 2]) + c for i, c in enumerate(contents)],
        "textexport_fuzz": [bytes([i % 2]) + c for i, c in enumerate(contents)],
        "legacy_content_fuzz": contents,
        "font_type1_fuzz": type1, "font_truetype_fuzz": truetype, "font_cff_fuzz": cff,
        "fontdict_fuzz": [length_prefixed([a, b, cmaps[i % len(cmaps)], b"", p, text])
                          for i, (a, b, p) in enumerate(programs)],
        "cmap_fuzz": cmaps, "legacy_cmap_fuzz": cmaps,
        "image_fuzz": [e.encode("latin-1") + b"\0" + d for e, d in s.images] or
                      [b"/Width 4 /Height 4 /ColorSpace /DeviceGray /BitsPerComponent 8\0" + bytes(range(16))],
        "dct_fuzz": [bytes([i % 3]) + d for i, d in enumerate(s.dct)],
        "ccitt_fuzz": [struct.pack(">bBH", int(k) % 128 if k >= 0 else -1, 0, min(int(c) + 16, 65535)) + d
                       for k, c, d in s.ccitt],
        "flate_fuzz": [b"\0" + zlib.compress(c, level) for c in contents for level in (1, 9)],
        "lzw_fuzz": [b"\0\2" + lzw_encode(c) for c in contents],
        "predictor_fuzz": [bytes([p, 3, 1, 8, 0]) + d for p in range(7) for d in contents[:2]],
        "faxencode_fuzz": [bytes([64, 0]) + d for d in contents[:8]],
        "bmp_fuzz": [bmp(w, h, b) for w, h, b in ((5, 3, 1), (4, 4, 4), (7, 2, 8), (3, 3, 24), (2, 5, 32))],
        "xml_fuzz": s.xml + [b'<?xml version="1.0"?><xdp:xdp xmlns:xdp="http://ns.adobe.com/xdp/">'
                             b'<form a="1"><field name="x">v</field></form></xdp:xdp>'],
        "content_calculator_fuzz": [bytes([i]) + f for i, f in enumerate(s.functions)] +
                                   [b"\x05{ 2 mul 1 exch sub dup 0.5 gt { pop 1 } if }", b"\x0f{ add 2 div exch pop }"],
        "gfx_picture_fuzz": [bytes([k]) + bytes(random.Random(n).randrange(256) for _ in range(96))
                             for k in (2, 5) for n in range(8)]
                            + [read(f) for f in sorted(glob.glob(os.path.join(source, "fuzz", "regressions", "gfx_picture", "*")))],
        "jbig2_fuzz": [read(f) for f in sorted(glob.glob(os.path.join(source, "fuzz", "regressions", "jbig2", "*")))]
                      + s.jbig2 + jbig2_pages(),
        "gfx_draw_fuzz": [bytes(random.Random(n).randrange(256) for _ in range(256)) for n in range(16)]
                         + [read(f) for f in sorted(glob.glob(os.path.join(source, "fuzz", "regressions", "gfx_draw", "*")))],
    }
    for target, inputs in seeds.items():
        folder = os.path.join(out, target)
        os.makedirs(folder, exist_ok=True)
        for i, data in enumerate(inputs[:MAX_PER_TARGET]):
            with open(os.path.join(folder, "seed-%03d" % i), "wb") as f:
                f.write(data)
        if target == "dct_fuzz" and not inputs:
            # No JPEG in the files: a baseline header that ends early still reaches the decoder.
            with open(os.path.join(folder, "seed-000"), "wb") as f:
                f.write(b"\x00\xff\xd8\xff\xdb\x00\x43\x00" + bytes(range(64)) + b"\xff\xd9")
        if target == "ccitt_fuzz" and not inputs:
            with open(os.path.join(folder, "seed-000"), "wb") as f:
                f.write(struct.pack(">bBH", -1, 0, 16 + 64) + b"\x26\xa0\x00\x10\x01\x00\x10\x01")


if __name__ == "__main__":
    main()
