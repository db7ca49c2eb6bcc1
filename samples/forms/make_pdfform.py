#!/usr/bin/env python3
"""Writes PDFForm.pdf, the sample form of the form-filling demo: one page with text
fields (name, company, email_id), a radio group (gender), a combo box (country), a list
box (department), a check box (subscribe) and a multi-line text field (comments), each
with a normal appearance, and a classic cross-reference table.

Run from anywhere: python3 make_pdfform.py [output]; check with qpdf --check."""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from samplepdf import pdf_bytes, stream_body  # noqa: E402

objects = {}


def obj(num, body):
    objects[num] = body


def stream(num, entries, data):
    objects[num] = stream_body(entries, data)


HELV, ZADB = 5, 6
PAGE = 4
DA = "(/Helv 10 Tf 0 g)"


def text_appearance(num, w, h, value=""):
    stream(num, "/Type /XObject /Subtype /Form /BBox [0 0 %d %d] /Resources << /Font << /Helv %d 0 R >> >>" % (w, h, HELV),
           "/Tx BMC q BT /Helv 10 Tf 0 g 2 %d Td (%s) Tj ET Q EMC" % ((h - 10) // 2 + 2, value))


def box_appearance(num, w, h, on):
    mark = "q BT /ZaDb 12 Tf 0 g 3 3 Td (%s) Tj ET Q" % ("l" if on == "circle" else "4") if on else ""
    stream(num, "/Type /XObject /Subtype /Form /BBox [0 0 %d %d] /Resources << /Font << /ZaDb %d 0 R >> >>" % (w, h, ZADB),
           "0 G 1 w 0.5 0.5 %d %d re s %s" % (w - 1, h - 1, mark))


obj(1, "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>")
obj(2, "<< /Type /Pages /Kids [4 0 R] /Count 1 >>")
obj(HELV, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
obj(ZADB, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>")

fields = []
annots = []
labels = []
n = 10

def text_field(name, label, y, flags=0, h=20, w=250):
    global n
    field, ap = n, n + 1
    n += 2
    text_appearance(ap, w, h)
    obj(field, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (%s) /Ff %d /F 4 /P %d 0 R /Rect [150 %d %d %d] "
               "/DA %s /V () /AP << /N %d 0 R >> >>" % (name, flags, PAGE, y, 150 + w, y + h, DA, ap))
    fields.append(field)
    annots.append(field)
    labels.append((label, y + 6))


text_field("name", "Name:", 700)
text_field("company", "Company:", 670)
text_field("email_id", "E-mail:", 640)

# gender: a radio group with two widgets
gender = n
n += 1
kids = []
for i, state in enumerate(["Male", "Female"]):
    widget, on_ap, off_ap = n, n + 1, n + 2
    n += 3
    box_appearance(on_ap, 14, 14, "circle")
    box_appearance(off_ap, 14, 14, None)
    x = 150 + i * 90
    obj(widget, "<< /Type /Annot /Subtype /Widget /Parent %d 0 R /F 4 /P %d 0 R /Rect [%d 610 %d 624] "
                "/MK << /CA (l) >> /AS /Off /AP << /N << /%s %d 0 R /Off %d 0 R >> >> >>"
                % (gender, PAGE, x, x + 14, state, on_ap, off_ap))
    kids.append(widget)
    annots.append(widget)
obj(gender, "<< /FT /Btn /T (gender) /Ff %d /V /Off /Kids [%s] >>" % (0x8000 | 0x4000, " ".join("%d 0 R" % k for k in kids)))
fields.append(gender)
labels.append(("Gender:", 614))
labels.append(("Male", 614, 168))
labels.append(("Female", 614, 258))

# country: a combo box
country, ap = n, n + 1
n += 2
text_appearance(ap, 150, 20)
obj(country, "<< /Type /Annot /Subtype /Widget /FT /Ch /T (country) /Ff %d /F 4 /P %d 0 R /Rect [150 575 300 595] "
             "/DA %s /Opt [(Germany) (India) (Japan) (United States)] /V () /AP << /N %d 0 R >> >>"
             % (0x20000, PAGE, DA, ap))
fields.append(country)
annots.append(country)
labels.append(("Country:", 581))

# department: a list box
dept, ap = n, n + 1
n += 2
stream(ap, "/Type /XObject /Subtype /Form /BBox [0 0 200 60] /Resources << /Font << /Helv %d 0 R >> >>" % HELV,
       "/Tx BMC q BT /Helv 10 Tf 0 g 2 46 Td (Sales) Tj 0 -14 Td (Customer Service/Support) Tj "
       "0 -14 Td (Engineering) Tj ET Q EMC")
obj(dept, "<< /Type /Annot /Subtype /Widget /FT /Ch /T (department) /Ff 0 /F 4 /P %d 0 R /Rect [150 500 350 560] "
          "/DA %s /Opt [(Sales) (Customer Service/Support) (Engineering)] /AP << /N %d 0 R >> >>" % (PAGE, DA, ap))
fields.append(dept)
annots.append(dept)
labels.append(("Department:", 546))

# subscribe: a check box
sub, on_ap, off_ap = n, n + 1, n + 2
n += 3
box_appearance(on_ap, 14, 14, "check")
box_appearance(off_ap, 14, 14, None)
obj(sub, "<< /Type /Annot /Subtype /Widget /FT /Btn /T (subscribe) /Ff 0 /F 4 /P %d 0 R /Rect [150 470 164 484] "
         "/MK << /CA (4) >> /V /Off /AS /Off /AP << /N << /Yes %d 0 R /Off %d 0 R >> >> >>" % (PAGE, on_ap, off_ap))
fields.append(sub)
annots.append(sub)
labels.append(("Subscribe:", 474))

text_field("comments", "Comments:", 380, flags=0x1000, h=70, w=300)

content = "BT /F1 12 Tf 50 760 Td (Folioworks sample form) Tj ET\n" + "".join(
    "BT /F1 10 Tf %d %d Td (%s) Tj ET\n" % (label[2] if len(label) > 2 else 50, label[1], label[0]) for label in labels)
stream(7, "", content)
obj(PAGE, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 7 0 R "
          "/Resources << /Font << /F1 %d 0 R >> >> /Annots [%s] >>" % (HELV, " ".join("%d 0 R" % a for a in annots)))
obj(3, "<< /Fields [%s] /DR << /Font << /Helv %d 0 R /ZaDb %d 0 R >> >> /DA (/Helv 0 Tf 0 g) >>"
       % (" ".join("%d 0 R" % f for f in fields), HELV, ZADB))
obj(8, "<< /Title (Folioworks sample form) /Author (Folioworks) /Creator (make_pdfform.py) >>")

target = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("PDFForm.pdf")
target.write_bytes(pdf_bytes(objects, "/Root 1 0 R /Info 8 0 R"))
