#!/usr/bin/env bash
# Page operations at scale, against qpdf and mutool doing the same work in the same run:
#   merge:  COPIES copies of a PAGES-page file into one document, named COPIES times
#           (pdpages, like qpdf, loads a file named again only once), and the same with
#           COPIES distinct files of that content (every source loaded on its own);
#   delete: every second page of a BIG-page file removed.
# Wall time and peak memory of each program, the ratios, and a check of our outputs
# (page count, qpdf --check).
#
#   bench/merge_bench.sh [BUILD_DIR] [PAGES] [COPIES] [BIG] [RUNS]
#
# The files: each page has a content stream, its own font resource inherited from an
# intermediate /Pages node, a shared image XObject and two link annotations.
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
pages=${2:-100}
copies=${3:-50}
big=${4:-10000}
runs=${5:-3}
tool="$build/tests/tools/pdpages"
[ -x "$tool" ] || { echo "merge_bench: $tool is not built" >&2; exit 1; }
for t in qpdf mutool python3 bc; do
  command -v "$t" >/dev/null || { echo "merge_bench: $t is not installed" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

generate() {
  python3 - "$1" "$2" "$bench_dir" <<'PY'
import sys, zlib
sys.path.insert(0, sys.argv[3])
from pdf_objects import write_pdf
pages, path = int(sys.argv[1]), sys.argv[2]
objs = {}
n = 3
font = n; n += 1
objs[font] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
image = n; n += 1
pixels = zlib.compress(bytes((x * 7 + y * 3) % 256 for y in range(64) for x in range(64 * 3)))
objs[image] = (b"<< /Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceRGB "
               b"/BitsPerComponent 8 /Filter /FlateDecode /Length %d >>\nstream\n" % len(pixels)) + pixels + b"\nendstream"
# Pages in groups of 10 under intermediate nodes that carry the resources.
groups = []
page_nums = []
for g in range(0, pages, 10):
    node = n; n += 1
    kids = []
    for p in range(g, min(g + 10, pages)):
        page, content = n, n + 1
        n += 2
        annots = []
        for a in range(2):
            annot = n; n += 1
            y = 100 + a * 30
            objs[annot] = (b"<< /Type /Annot /Subtype /Link /Rect [72 %d 300 %d] /Border [0 0 1] "
                           b"/A << /S /URI /URI (https://example.org/%d/%d) >> >>" % (y, y + 20, p, a))
            annots.append(annot)
        text = b"q 64 0 0 64 400 650 cm /Im1 Do Q\n"
        text += b"BT /F1 14 Tf 72 720 Td (Page %d of the merge benchmark file) Tj ET\n" % (p + 1)
        text += b"".join(b"BT /F1 9 Tf 72 %d Td (line %d of page %d) Tj ET\n" % (700 - i * 12, i, p + 1)
                         for i in range(30))
        data = zlib.compress(text)
        objs[content] = b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(data) + data + b"\nendstream"
        objs[page] = (b"<< /Type /Page /Parent %d 0 R /Contents %d 0 R /Annots [%s] >>"
                      % (node, content, b" ".join(b"%d 0 R" % x for x in annots)))
        kids.append(page)
    objs[node] = (b"<< /Type /Pages /Parent 2 0 R /Count %d /Kids [%s] /MediaBox [0 0 612 792] "
                  b"/Resources << /Font << /F1 %d 0 R >> /XObject << /Im1 %d 0 R >> >> >>"
                  % (len(kids), b" ".join(b"%d 0 R" % k for k in kids), font, image))
    groups.append(node)
objs[1] = b"<< /Type /Catalog /Pages 2 0 R >>"
objs[2] = b"<< /Type /Pages /Count %d /Kids [%s] >>" % (pages, b" ".join(b"%d 0 R" % x for x in groups))
write_pdf(path, objs, n)
PY
}
generate "$pages" "$work/small.pdf"
generate "$big" "$work/big.pdf"
echo "files: $pages pages ($(stat -c %s "$work/small.pdf") bytes), $big pages ($(stat -c %s "$work/big.pdf") bytes)"

. "$bench_dir/bench_lib.sh"


# check OUTPUT EXPECTED_PAGES
check() {
  local n
  n=$(qpdf --show-npages "$1")
  [ "$n" = "$2" ] || { echo "merge_bench: $1 has $n pages, expected $2" >&2; exit 1; }
}

report() {  # title, then three "time memory" pairs: ours, qpdf, mutool
  local title=$1 our_t=$2 our_m=$3 qpdf_t=$4 qpdf_m=$5 mu_t=$6 mu_m=$7
  echo
  echo "$title"
  printf '  %-10s %10s %12s\n' "program" "time (s)" "peak (MB)"
  printf '  %-10s %10s %12s\n' "pdpages" "$our_t" "$((our_m / 1024))"
  printf '  %-10s %10s %12s\n' "qpdf" "$qpdf_t" "$((qpdf_m / 1024))"
  printf '  %-10s %10s %12s\n' "mutool" "$mu_t" "$((mu_m / 1024))"
  echo "  time ratio ours/qpdf:   $(ratio "$our_t" "$qpdf_t")"
  echo "  time ratio ours/mutool: $(ratio "$our_t" "$mu_t")"
}

# ---- Merge COPIES copies
merge_args=()
qpdf_args=()
mutool_args=()
for ((c = 1; c < copies; c++)); do merge_args+=(--merge "$work/small.pdf"); done
for ((c = 0; c < copies; c++)); do qpdf_args+=("$work/small.pdf"); mutool_args+=("$work/small.pdf"); done
read -r a1 b1 < <(measure "$tool" "$work/small.pdf" "${merge_args[@]}" --out "$work/ours-merge.pdf")
read -r a2 b2 < <(measure qpdf --empty --pages "${qpdf_args[@]}" -- "$work/qpdf-merge.pdf")
read -r a3 b3 < <(measure mutool merge -o "$work/mutool-merge.pdf" "${mutool_args[@]}")
check "$work/ours-merge.pdf" $((pages * copies))
check "$work/qpdf-merge.pdf" $((pages * copies))
qpdf --check "$work/ours-merge.pdf" >/dev/null 2>&1 && merged_ok="passes" || merged_ok="FAILS"
report "merge $copies copies of $pages pages (output: $((pages * copies)) pages, qpdf --check $merged_ok)" \
  "$a1" "$b1" "$a2" "$b2" "$a3" "$b3"

# ---- Merge COPIES distinct files
merge_args=()
qpdf_args=()
mutool_args=()
for ((c = 0; c < copies; c++)); do
  cp "$work/small.pdf" "$work/copy$c.pdf"
  [ $c -gt 0 ] && merge_args+=(--merge "$work/copy$c.pdf")
  qpdf_args+=("$work/copy$c.pdf")
  mutool_args+=("$work/copy$c.pdf")
done
read -r a1 b1 < <(measure "$tool" "$work/copy0.pdf" "${merge_args[@]}" --out "$work/ours-distinct.pdf")
read -r a2 b2 < <(measure qpdf --empty --pages "${qpdf_args[@]}" -- "$work/qpdf-distinct.pdf")
read -r a3 b3 < <(measure mutool merge -o "$work/mutool-distinct.pdf" "${mutool_args[@]}")
check "$work/ours-distinct.pdf" $((pages * copies))
qpdf --check "$work/ours-distinct.pdf" >/dev/null 2>&1 && distinct_ok="passes" || distinct_ok="FAILS"
report "merge $copies distinct files of $pages pages (qpdf --check $distinct_ok)" \
  "$a1" "$b1" "$a2" "$b2" "$a3" "$b3"

# ---- Delete every second page of BIG
odd=$(seq -s, 1 2 "$big")
read -r a1 b1 < <(measure "$tool" "$work/big.pdf" --delete-even --out "$work/ours-delete.pdf")
read -r a2 b2 < <(measure qpdf --empty --pages "$work/big.pdf" 1-z:odd -- "$work/qpdf-delete.pdf")
read -r a3 b3 < <(measure mutool merge -o "$work/mutool-delete.pdf" "$work/big.pdf" "$odd")
kept=$(((big + 1) / 2))
check "$work/ours-delete.pdf" $kept
check "$work/qpdf-delete.pdf" $kept
check "$work/mutool-delete.pdf" $kept
qpdf --check "$work/ours-delete.pdf" >/dev/null 2>&1 && deleted_ok="passes" || deleted_ok="FAILS"
report "delete every second page of $big pages (output: $kept pages, qpdf --check $deleted_ok)" \
  "$a1" "$b1" "$a2" "$b2" "$a3" "$b3"
