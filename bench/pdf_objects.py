# Writes a PDF from numbered object bodies, with a classic cross-reference table; shared
# by the comparison scripts that generate their input files.


def write_pdf(path, objs, count, trailer=b""):
    """objs: object number -> body bytes, numbers 1 to count - 1; trailer: further
    trailer entries."""
    out = bytearray(b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for num in sorted(objs):
        offsets[num] = len(out)
        out += b"%d 0 obj\n" % num + objs[num] + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % count
    for num in range(1, count):
        out += b"%010d 00000 n \n" % offsets[num]
    out += b"trailer\n<< /Size %d /Root 1 0 R %s >>\nstartxref\n%d\n%%%%EOF\n" % (count, trailer, xref)
    with open(path, "wb") as f:
        f.write(out)
