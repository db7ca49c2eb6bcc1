#!/usr/bin/python3
"""Writes the content-side fixture of the document component's tests with reportlab.

usage: make_content_pages.py OUT.pdf IMAGE_DIR

Page 1: lines of known text in Helvetica. Page 2: two columns of known text.
Page 3: empty. Page 4: three images (a colour JPEG, a grey JPEG, a flate-encoded RGB
picture) at known places, and a caption. Page 5: a landscape page (reportlab swaps the media box) turned by /Rotate 90.
"""
import os
import sys

from PIL import Image
from reportlab.lib.pagesizes import letter
from reportlab.pdfgen import canvas

LINES = [
    "The quick brown fox jumps over the lazy dog",
    "cat dog",
    "concat dog",
    "the cats sleep",
    "Page PAGE page Pages",
    "aaaa",
    "a line that ends in cat",
]
LEFT = ["Left column alpha", "Left column beta", "Left column gamma"]
RIGHT = ["Right column one", "Right column two", "Right column three"]


def images(folder):
    colour = Image.new("RGB", (64, 32))
    for x in range(64):
        for y in range(32):
            colour.putpixel((x, y), (x * 4, y * 8, 128))
    colour_path = os.path.join(folder, "colour.jpg")
    colour.save(colour_path, quality=90)
    grey = Image.new("L", (40, 40))
    for x in range(40):
        for y in range(40):
            grey.putpixel((x, y), (x * 6 + y) % 256)
    grey_path = os.path.join(folder, "grey.jpg")
    grey.save(grey_path, quality=90)
    flat = Image.new("RGB", (20, 10), (200, 30, 30))
    flat_path = os.path.join(folder, "flat.png")
    flat.save(flat_path)
    return colour_path, grey_path, flat_path


def main():
    out, folder = sys.argv[1], sys.argv[2]
    colour, grey, flat = images(folder)
    c = canvas.Canvas(out, pagesize=letter, pageCompression=0)
    c.setFont("Helvetica", 14)
    for i, line in enumerate(LINES):
        c.drawString(72, 720 - 24 * i, line)
    c.showPage()
    c.setFont("Helvetica", 12)
    for i, (left, right) in enumerate(zip(LEFT, RIGHT)):
        c.drawString(72, 700 - 20 * i, left)
        c.drawString(340, 700 - 20 * i, right)
    c.showPage()
    c.showPage()
    c.drawImage(colour, 50, 600, width=200, height=100)
    c.drawImage(grey, 300, 500, width=80, height=80)
    c.drawImage(flat, 100, 200, width=150, height=60)
    c.setFont("Helvetica", 12)
    c.drawString(72, 100, "Images above")
    c.showPage()
    c.setPageRotation(90)
    c.setFont("Helvetica", 12)
    c.drawString(72, 700, "Turned page")
    c.showPage()
    c.save()


if __name__ == "__main__":
    main()
