#!/usr/bin/env bash
# Annotations at scale, against MuPDF doing the same work in the same run:
#   read:   every annotation of every page read with its properties (pdannots; MuPDF's
#           mutool run listing each annotation's kind and rectangle);
#   remove: every annotation removed and the file saved in full (pdannots --quiet
#           --remove-all; a mutool run script deleting each annotation and saving).
# Wall time and peak memory of each program and the ratios.
#
#   bench/annots_bench.sh [BUILD_DIR] [PAGES] [PER_PAGE] [RUNS]
#
# The file: each page holds squares, polygons, highlights, notes and links in turn, all
# sharing one appearance stream (so that MuPDF draws none of its own).
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
pages=${2:-500}
per_page=${3:-40}
runs=${4:-3}
tool="$build/tests/tools/pdannots"
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require annots_bench "$tool" mutool python3 bc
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
kinds = [
    b"/Subtype /Square /IC [0 0 1] /BE << /S /C /I 1 >>",
    b"/Subtype /Polygon /Vertices [10 10 50 10 30 40 12 33 9 20] /LE [/None /OpenArrow]",
    b"/Subtype /Highlight /QuadPoints [10 700 100 700 10 680 100 680]",
    b"/Subtype /Text /Open false /State (Accepted)",
    b"/Subtype /Link /H /I /A << /S /URI /URI (https://example.org/x) >>",
]
kids = []
for p in range(pages):
    page = n; n += 1
    annots = []
    for a in range(per_page):
        annot = n; n += 1
        y = 40 + (a % 30) * 24
        objs[annot] = (b"<< /Type /Annot %s /Rect [72 %d 300 %d] /C [1 0 0] /F 4 /BS << /W 2 /S /D >> "
                       b"/Contents (note %d) /T (Author) /M (D:20240101120000) /AP << /N %d 0 R >> /P %d 0 R >>"
                       % (kinds[a % len(kinds)], y, y + 20, a, ap, page))
        annots.append(annot)
    objs[page] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [%s] >>"
                  % b" ".join(b"%d 0 R" % x for x in annots))
    kids.append(page)
objs[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
objs[2] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(b"%d 0 R" % k for k in kids), pages)
write_pdf(path, objs, n)
PY

cat >"$work/remove.js" <<'JS'
var doc = new PDFDocument(scriptArgs[0]);
for (var p = 0; p < doc.countPages(); p++) {
  var page = doc.loadPage(p);
  var annots = page.getAnnotations();
  for (var i = 0; i < annots.length; i++) page.deleteAnnotation(annots[i]);
  var links = page.getLinks();
  for (var j = 0; j < links.length; j++) page.deleteLink(links[j]);
}
doc.save(scriptArgs[1]);
JS

echo "annotations: $pages pages x $per_page, best of $runs"
read -r ours_t ours_m < <(measure "$tool" "$work/in.pdf")
read -r peer_t peer_m < <(measure mutool run tests/engine/interactive/oracles/list_annotations.js "$work/in.pdf")
echo "read:   pdannots ${ours_t}s ${ours_m}KB, mutool ${peer_t}s ${peer_m}KB, time ratio $(ratio "$ours_t" "$peer_t"), memory ratio $(ratio "$ours_m" "$peer_m")"
read -r ours_t ours_m < <(measure "$tool" "$work/in.pdf" --quiet --remove-all --out "$work/ours.pdf")
read -r peer_t peer_m < <(measure mutool run "$work/remove.js" "$work/in.pdf" "$work/peer.pdf")
echo "remove: pdannots ${ours_t}s ${ours_m}KB, mutool ${peer_t}s ${peer_m}KB, time ratio $(ratio "$ours_t" "$peer_t"), memory ratio $(ratio "$ours_m" "$peer_m")"
left=$("$tool" "$work/ours.pdf" | wc -l)
[ "$left" = 0 ] || { echo "annots_bench: $left annotations left after removal" >&2; exit 1; }
