"""The PDF writing the sample generators share: numbered objects (text or bytes) become a
PDF 1.4 file with a classic cross-reference table."""


def stream_body(entries, data):
    data = data.encode("latin-1")
    return ("<< " + entries + " /Length %d >>\nstream\n" % len(data)).encode("latin-1") + data + b"\nendstream"


def pdf_bytes(objects, trailer_entries):
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for num in sorted(objects):
        body = objects[num]
        if isinstance(body, str):
            body = body.encode("latin-1")
        offsets[num] = len(out)
        out += b"%d 0 obj\n" % num + body + b"\nendobj\n"
    size = max(objects) + 1
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for num in range(1, size):
        out += b"%010d 00000 n \n" % offsets[num] if num in offsets else b"0000000000 00000 f \n"
    out += b"trailer\n<< /Size %d %s >>\nstartxref\n%d\n%%%%EOF\n" % (size, trailer_entries.encode("latin-1"), xref)
    return bytes(out)
