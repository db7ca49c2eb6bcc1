#!/usr/bin/env bash
# TextOut of mark-up with many runs of changing style (bold, italic, a FONT face and
# size, plain) on one page, saved, against reportlab drawing the same runs in the same
# standard fonts one after the other and saving. Best wall time of RUNS runs each, for
# 1,000 to 8,000 runs: the cost per run stays flat when TextOut is linear in the runs.
#
#   bench/textout_markup_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-1}
ours="$build/tests/tools/pdcontent"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require textout_markup_bench "$ours" bc /usr/bin/python3
export QT_QPA_PLATFORM=offscreen

printf '%%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >> endobj\ntrailer << /Root 1 0 R >>\n%%%%EOF\n' >"$work/blank.pdf"

# The runs: four styles in turn, each run a word and a blank.
make_markup() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
n, out = int(sys.argv[1]), sys.argv[2]
forms = ['<B>w%d </B>', '<I>w%d </I>', '<FONT FACE="Courier New" SIZE=9>w%d </FONT>', 'w%d ']
open(out, "w").write("".join(forms[i % 4] % i for i in range(n)))
PY
}

cat >"$work/peer.py" <<'PY'
import sys
from reportlab.pdfgen import canvas
from reportlab.pdfbase.pdfmetrics import stringWidth
n, out = int(sys.argv[1]), sys.argv[2]
fonts = [("Helvetica-Bold", 12), ("Helvetica-Oblique", 12), ("Courier", 9), ("Helvetica", 12)]
c = canvas.Canvas(out, pagesize=(612, 792))
x = 36.0
for i in range(n):
    name, size = fonts[i % 4]
    text = "w%d " % i
    c.setFont(name, size)
    c.drawString(x, 792 - 72 - size, text)
    x += stringWidth(text, name, size)
c.showPage()
c.save()
PY

echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%8s %10s %10s %12s %12s\n' runs "ours s" "peer s" "ours us/run" "peer/ours"
for n in 1000 2000 4000 8000; do
  make_markup "$n" "$work/markup-$n.txt"
  read -r t _ < <(measure "$ours" "$work/blank.pdf" --textout "$work/markup-$n.txt" "$work/ours-$n.pdf")
  read -r p _ < <(measure /usr/bin/python3 "$work/peer.py" "$n" "$work/peer-$n.pdf")
  printf '%8d %10s %10s %12s %12s\n' "$n" "$t" "$p" "$(echo "scale=1; $t * 1000000 / $n" | bc)" "$(ratio "$p" "$t")"
done
