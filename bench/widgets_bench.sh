#!/usr/bin/env bash
# Widget appearances at scale against MuPDF: a generated form of PAGES pages with
# PER_PAGE text-field widgets each (every widget with an appearance of its own, a fill
# and a stroke, without fonts of its own), displayed with its annotations by
# bench/widgets_bench and traced by mutool to /dev/null. The trace also writes XML for
# every call, so the ratio is a floor.
#
#   bench/widgets_bench.sh [BUILD_DIR] [PAGES] [PER_PAGE] [RUNS]
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
pages=${2:-200}
per_page=${3:-100}
runs=${4:-3}
ours="$build/bench/widgets_bench"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require widgets_bench "$ours" mutool python3 bc

python3 - "$pages" "$per_page" "$work/form.pdf" "$bench_dir" <<'PY'
import sys
sys.path.insert(0, sys.argv[4])
from pdf_objects import write_pdf
pages, per_page, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
objs = {}
n = 4
font = n; n += 1
objs[font] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
content = n; n += 1
body = b"0 0 1 rg 20 20 100 50 re f"
objs[content] = b"<< /Length %d >>\nstream\n%s\nendstream" % (len(body), body)
kids, fields = [], []
for p in range(pages):
    page = n; n += 1
    annots = []
    for w in range(per_page):
        x, y = 20 + (w % 10) * 55, 40 + (w // 10) * 70
        ap = n; n += 1
        s = b"q 1 1 0.8 rg 0 0 50 20 re f 0 g 1 w 0.5 0.5 49 19 re S Q"
        objs[ap] = (b"<< /Type /XObject /Subtype /Form /BBox [0 0 50 20] /Resources << >> /Length %d >>\n"
                    b"stream\n%s\nendstream" % (len(s), s))
        widget = n; n += 1
        objs[widget] = (b"<< /Type /Annot /Subtype /Widget /FT /Tx /T (f%d_%d) /F 4 /Rect [%d %d %d %d] "
                        b"/P %d 0 R /AP << /N %d 0 R >> >>" % (p, w, x, y, x + 50, y + 20, page, ap))
        annots.append(b"%d 0 R" % widget)
    fields += annots
    objs[page] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R "
                  b"/Resources << /Font << /Helv %d 0 R >> >> /Annots [%s] >>" % (content, font, b" ".join(annots)))
    kids.append(b"%d 0 R" % page)
objs[1] = b"<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>"
objs[2] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(kids), pages)
objs[3] = b"<< /Fields [%s] >>" % b" ".join(fields)
write_pdf(path, objs, n)
PY

PD_WIDGETS_BENCH_FILE="$work/form.pdf" "$ours" --benchmark_format=csv >"$work/ours.csv" 2>/dev/null
pass_ms() { grep "^\"$1[/\"]" "$work/ours.csv" | head -1 | cut -d, -f3; }
without=$(pass_ms BM_DisplayAllPages/0)
with=$(pass_ms BM_DisplayAllPages/1)
loaded=$(pass_ms BM_Load/1)
load_only=$(pass_ms BM_Load/0)
read -r mu_t mu_m < <(measure mutool draw -q -F trace -o /dev/null "$work/form.pdf")
mu_ms=$(echo "$mu_t * 1000" | bc)

echo "file: $pages pages, $((pages * per_page)) widgets"
printf 'ours, display without annotations: %8.1f ms\n' "$without"
printf 'ours, display with annotations:    %8.1f ms\n' "$with"
printf 'ours, load and display with them:  %8.1f ms  (loading and freeing alone %.1f ms)\n' "$loaded" "$load_only"
printf 'mutool trace:                      %8.1f ms  (peak %s KB)\n' "$mu_ms" "$mu_m"
printf 'mutool / ours (load and display): %s  (a floor: the trace does more work)\n' "$(ratio "$mu_ms" "$loaded")"
per_widget=$(echo "scale=2; ($with - $without) * 1000 / ($pages * $per_page)" | bc)
printf 'widgets alone: %s us per widget\n' "$per_widget"
