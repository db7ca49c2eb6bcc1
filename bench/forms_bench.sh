#!/usr/bin/env bash
# Form filling at scale, against peers doing the same work in the same run:
#   read: every field of every page listed with its name, kind, value and flags
#         (pdforms; qpdf --json --json-key=acroform, qpdf's own form listing);
#   fill: every field given a new value and the file saved in full (pdforms --fill
#         --out; a mutool run script writing /V, and /AS of the check boxes, and saving).
# Neither side makes appearance streams. Wall time and peak memory of each program and
# the ratios.
#
#   bench/forms_bench.sh [BUILD_DIR] [PAGES] [PER_PAGE] [RUNS]
#
# The file: each page holds text fields and check boxes in turn, each check box with
# the states Yes and Off sharing one appearance stream.
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
pages=${2:-200}
per_page=${3:-50}
runs=${4:-3}
tool="$build/tests/tools/pdforms"
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require forms_bench "$tool" mutool qpdf python3 bc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$pages" "$per_page" "$work/in.pdf" "$bench_dir" <<'PY'
import sys
sys.path.insert(0, sys.argv[4])
from pdf_objects import write_pdf
pages, per_page, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
objs = {}
n = 3
ap = n; n += 1
objs[ap] = b"<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 9 >>\nstream\n0 0 10 10 re\nendstream"
kids, fields = [], []
for p in range(pages):
    page = n; n += 1
    annots = []
    for a in range(per_page):
        field = n; n += 1
        y = 40 + (a % 30) * 24
        if a % 2:
            body = b"/FT /Btn /V /Off /AS /Off /AP << /N << /Yes %d 0 R /Off %d 0 R >> >>" % (ap, ap)
        else:
            body = b"/FT /Tx /V (value %d) /DA (/Helv 10 Tf 0 g)" % a
        objs[field] = (b"<< /Type /Annot /Subtype /Widget %s /T (f%d_%d) /Rect [72 %d 300 %d] /F 4 /P %d 0 R >>"
                       % (body, p, a, y, y + 20, page))
        annots.append(field)
    objs[page] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [%s] >>"
                  % b" ".join(b"%d 0 R" % x for x in annots))
    kids.append(page)
    fields += annots
objs[1] = b"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [%s] >> >>" % b" ".join(b"%d 0 R" % f for f in fields)
objs[2] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(b"%d 0 R" % k for k in kids), pages)
write_pdf(path, objs, n)
PY

cat >"$work/fill.js" <<'JS'
var doc = new PDFDocument(scriptArgs[0]);
var fields = doc.getTrailer().get("Root").get("AcroForm").get("Fields");
for (var i = 0; i < fields.length; i++) {
  var field = fields.get(i);
  if (field.get("FT").asName() == "Tx") {
    field.put("V", doc.newString("Docforge"));
  } else {
    field.put("V", doc.newName("Yes"));
    field.put("AS", doc.newName("Yes"));
  }
}
doc.save(scriptArgs[1]);
JS

echo "form fields: $pages pages x $per_page, best of $runs"
read -r ours_t ours_m < <(measure "$tool" "$work/in.pdf")
read -r peer_t peer_m < <(measure qpdf --json --json-key=acroform "$work/in.pdf")
echo "read: pdforms ${ours_t}s ${ours_m}KB, qpdf ${peer_t}s ${peer_m}KB, time ratio $(ratio "$ours_t" "$peer_t"), memory ratio $(ratio "$ours_m" "$peer_m")"
read -r ours_t ours_m < <(measure "$tool" "$work/in.pdf" --fill --out "$work/ours.pdf")
read -r peer_t peer_m < <(measure mutool run "$work/fill.js" "$work/in.pdf" "$work/peer.pdf")
echo "fill: pdforms ${ours_t}s ${ours_m}KB, mutool ${peer_t}s ${peer_m}KB, time ratio $(ratio "$ours_t" "$peer_t"), memory ratio $(ratio "$ours_m" "$peer_m")"
filled=$("$tool" "$work/ours.pdf" | grep -c "Docforge" || true)
[ "$filled" = $((pages * per_page / 2)) ] || { echo "forms_bench: $filled text fields filled" >&2; exit 1; }
