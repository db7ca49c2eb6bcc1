#!/usr/bin/python3
"""Writes the BMP files the BMP reader test reads, with Pillow and by hand, and beside
each NAME.bmp a NAME.rgb with Pillow's own decoding: width x height x 3 bytes, top row
first. Usage: bmp_writer.py FOLDER"""
import os
import struct
import sys
from PIL import Image

W, H = 37, 13


def picture():
    image = Image.new("RGB", (W, H))
    image.putdata([((x * 7) % 256, (y * 19) % 256, ((x + y) * 5) % 256) for y in range(H) for x in range(W)])
    return image


def top_down(data):
    """The same bitmap stored top row first: negative height, rows reversed."""
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    stride = (width * bits + 31) // 32 * 4
    rows = [data[offset + i * stride: offset + (i + 1) * stride] for i in range(height)]
    head = bytearray(data[:offset])
    struct.pack_into("<i", head, 22, -height)
    return bytes(head) + b"".join(reversed(rows))


def four_bit(image):
    """4 bits per pixel, which Pillow does not write: a 16-colour palette by hand."""
    small = image.quantize(colors=16)
    palette = small.getpalette()[:48]
    stride = (W * 4 + 31) // 32 * 4
    rows = []
    for y in reversed(range(H)):
        row = bytearray(stride)
        for x in range(W):
            row[x // 2] |= small.getpixel((x, y)) << (4 if x % 2 == 0 else 0)
        rows.append(bytes(row))
    table = b"".join(bytes((palette[i * 3 + 2], palette[i * 3 + 1], palette[i * 3], 0)) for i in range(16))
    offset = 14 + 40 + len(table)
    pixels = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 4, 0, len(pixels), 2835, 2835, 16, 16)
    return header + info + table + pixels


def main():
    folder = sys.argv[1]
    image = picture()
    files = {}
    for name, mode in (("1", "1"), ("8", "P"), ("24", "RGB"), ("32", "RGBA")):
        converted = image.convert(mode) if mode != "P" else image.quantize(colors=200)
        path = os.path.join(folder, "tmp.bmp")
        converted.save(path, "BMP")
        with open(path, "rb") as f:
            files["bits" + name] = f.read()
        os.remove(path)
    files["bits4"] = four_bit(image)
    for name in list(files):
        files[name + "-topdown"] = top_down(files[name])
    for name, data in files.items():
        path = os.path.join(folder, name + ".bmp")
        with open(path, "wb") as f:
            f.write(data)
        with open(os.path.join(folder, name + ".rgb"), "wb") as f:
            f.write(Image.open(path).convert("RGB").tobytes())
    print(" ".join(sorted(files)))


main()
