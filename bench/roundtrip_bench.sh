#!/usr/bin/env bash
# Load + walk + full save of a large generated file, against qpdf and mutool clean on the
# same file in the same run; wall time and peak memory of each, and the ratios.
#
#   bench/roundtrip_bench.sh [BUILD_DIR] [PAGES] [RUNS]
#
# The file: PAGES pages, each with a content stream and 20 link annotations with their
# own border arrays (about 42 objects per page), packed into object streams by qpdf.
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
pages=${2:-3000}
runs=${3:-3}
tool="$build/tests/tools/pdroundtrip"
[ -x "$tool" ] || { echo "roundtrip_bench: $tool is not built" >&2; exit 1; }
for t in qpdf mutool python3; do
  command -v "$t" >/dev/null || { echo "roundtrip_bench: $t is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$pages" "$work/plain.pdf" "$bench_dir" <<'PY'
import sys
sys.path.insert(0, sys.argv[3])
from pdf_objects import write_pdf
pages, path = int(sys.argv[1]), sys.argv[2]
objs = {}
n = 3
page_nums = []
font = n; n += 1
objs[font] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
for p in range(pages):
    page, content = n, n + 1
    n += 2
    annots = []
    for a in range(20):
        annot, border = n, n + 1
        n += 2
        objs[border] = b"[0 0 %d]" % (a % 3)
        y = 700 - a * 30
        objs[annot] = (b"<< /Type /Annot /Subtype /Link /Rect [72 %d 300 %d] /Border %d 0 R "
                       b"/A << /S /URI /URI (https://example.org/%d/%d) >> >>" % (y, y + 20, border, p, a))
        annots.append(annot)
    text = b"BT /F1 12 Tf 72 720 Td (Page %d of the generated benchmark file) Tj ET\n" % (p + 1)
    text += b"".join(b"BT /F1 9 Tf 72 %d Td (line %d) Tj ET\n" % (700 - i * 12, i) for i in range(40))
    objs[content] = b"<< /Length %d >>\nstream\n" % len(text) + text + b"\nendstream"
    objs[page] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents %d 0 R "
                  b"/Resources << /Font << /F1 %d 0 R >> >> /Annots [%s] >>"
                  % (content, font, b" ".join(b"%d 0 R" % x for x in annots)))
    page_nums.append(page)
objs[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
objs[2] = b"<< /Type /Pages /Count %d /Kids [%s] >>" % (pages, b" ".join(b"%d 0 R" % x for x in page_nums))
write_pdf(path, objs, n)
PY
qpdf --object-streams=generate "$work/plain.pdf" "$work/big.pdf"
echo "file: $pages pages, $(stat -c %s "$work/big.pdf") bytes, object streams (qpdf --object-streams=generate)"

. "$bench_dir/bench_lib.sh"

read -r our_t our_m < <(measure "$tool" "$work/big.pdf" --full "$work/ours.pdf")
read -r qpdf_t qpdf_m < <(measure qpdf "$work/big.pdf" "$work/qpdf.pdf")
read -r mu_t mu_m < <(measure mutool clean "$work/big.pdf" "$work/mutool.pdf")
"$tool" "$work/big.pdf" | sed 's/^/pdroundtrip: /'
qpdf --check "$work/ours.pdf" >/dev/null 2>&1 && echo "output: qpdf --check passes" || echo "output: qpdf --check FAILS"

printf '%-22s %10s %12s\n' "program" "time (s)" "peak (MB)"
printf '%-22s %10s %12s\n' "pdroundtrip --full" "$our_t" "$((our_m / 1024))"
printf '%-22s %10s %12s\n' "qpdf in out" "$qpdf_t" "$((qpdf_m / 1024))"
printf '%-22s %10s %12s\n' "mutool clean in out" "$mu_t" "$((mu_m / 1024))"
echo "time ratio ours/qpdf:   $(ratio "$our_t" "$qpdf_t")"
echo "time ratio ours/mutool: $(ratio "$our_t" "$mu_t")"
if [ "$our_m" != 0 ]; then
  echo "memory ratio ours/qpdf:   $(ratio "$our_m" "$qpdf_m")"
  echo "memory ratio ours/mutool: $(ratio "$our_m" "$mu_m")"
fi
