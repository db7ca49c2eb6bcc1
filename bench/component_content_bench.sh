#!/usr/bin/env bash
# The document component's content side against MuPDF, one run each by default, on a
# 1,000-page text file that reportlab writes: ExtractText of every page against
# `mutool draw -F txt`, SearchAll of a word against `mutool draw -F stext` and a grep,
# and SaveAsImage of 100 pages at 150 dpi (BMP files) against `mutool draw -o out%d.ppm`.
#
#   bench/component_content_bench.sh [BUILD_DIR] [RUNS]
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
require component_content_bench "$ours" mutool grep bc /usr/bin/python3
export QT_QPA_PLATFORM=offscreen

file="$work/text-1000.pdf"
/usr/bin/python3 - "$file" <<'PY'
import sys
from reportlab.lib.pagesizes import letter
from reportlab.pdfgen import canvas
words = "lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor".split()
c = canvas.Canvas(sys.argv[1], pagesize=letter)
for page in range(1000):
    c.setFont("Helvetica", 10)
    for row in range(50):
        line = " ".join(words[(page + row + k) % len(words)] for k in range(14))
        c.drawString(50, 750 - 14 * row, "%d.%d %s" % (page + 1, row + 1, line))
    c.showPage()
c.save()
PY

read -r text_t text_m < <(measure "$ours" "$file" --text)
read -r mutxt_t mutxt_m < <(measure mutool draw -q -F txt -o /dev/null "$file")
read -r search_t search_m < <(measure "$ours" "$file" --search tempor)
read -r musearch_t musearch_m < <(measure bash -c "mutool draw -q -F stext -o '$work/out.stext' '$file' && grep -o 'tempor' '$work/out.stext' | wc -l")
mkdir -p "$work/ours" "$work/mupdf"
read -r img_t img_m < <(measure "$ours" "$file" --images "$work/ours" 150 1-100)
read -r muimg_t muimg_m < <(measure mutool draw -q -r 150 -o "$work/mupdf/out%d.ppm" "$file" 1-100)

printf 'file: 1,000 pages of text (reportlab)\n'
printf 'ExtractText:        %6.2f s (peak %s KB)   mutool txt:          %6.2f s   mutool/ours %s\n' \
  "$text_t" "$text_m" "$mutxt_t" "$(ratio "$mutxt_t" "$text_t")"
printf 'SearchAll:          %6.2f s (peak %s KB)   mutool stext + grep: %6.2f s   mutool/ours %s\n' \
  "$search_t" "$search_m" "$musearch_t" "$(ratio "$musearch_t" "$search_t")"
printf 'SaveAsImage 100p:   %6.2f s (peak %s KB)   mutool ppm:          %6.2f s   mutool/ours %s\n' \
  "$img_t" "$img_m" "$muimg_t" "$(ratio "$muimg_t" "$img_t")"
