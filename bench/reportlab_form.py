"""A reportlab form for the form benchmarks: PAGES pages of 20 text fields each (with
their appearance streams and /DR fonts) and CHECKBOXES check boxes, every other one
checked.

    reportlab_form.py PAGES PATH [CHECKBOXES]
"""
import sys

from reportlab.lib.colors import black, white
from reportlab.pdfgen import canvas

pages, path = int(sys.argv[1]), sys.argv[2]
boxes = int(sys.argv[3]) if len(sys.argv) > 3 else 0
c = canvas.Canvas(path, pagesize=(612, 792))
style = dict(borderColor=black, fillColor=white, textColor=black, forceBorder=True)
for p in range(pages):
    for a in range(20):
        column, row = divmod(a, 10)
        c.acroForm.textfield(name="t%d_%d" % (p, a), value="v%d" % a, x=36 + column * 280, y=60 + row * 60,
                             width=260, height=22, **style)
    for a in range(boxes):
        c.acroForm.checkbox(name="c%d_%d" % (p, a), checked=a % 2 == 0, x=36 + a * 40, y=20, size=14)
    c.showPage()
c.save()
