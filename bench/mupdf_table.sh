#!/usr/bin/env bash
# The engine against MuPDF on real manuals, in one run: load, walk and full save
# (pdroundtrip against mutool clean), merges and page deletion (pdpages against mutool
# merge). Each case runs RUNS times interleaved with its peer; the medians of wall time
# and peak memory are compared.
#
#   bench/mupdf_table.sh [BUILD_DIR] [RUNS]
#
# The manuals come from the Debian package texlive-latex-base-doc (fetched by the test
# suite into the system's temporary folder, or by tests/corpus/fetch-docs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
ours="$build/tests/tools/pdroundtrip"
pages="$build/tests/tools/pdpages"
for t in "$ours" "$pages"; do [ -x "$t" ] || { echo "mupdf_table: $t is not built" >&2; exit 1; }; done
for t in mutool qpdf; do command -v "$t" >/dev/null || { echo "mupdf_table: $t is not installed" >&2; exit 1; }; done
docs=${DOCS:-${TMPDIR:-/tmp}/pdcore-docs-$(id -u)/texlive-latex-base-doc}
[ -d "$docs" ] || bash tests/corpus/fetch-docs.sh texlive-latex-base-doc "$docs"
s3="$docs/texlive-doc_latex_l3kernel_source3.pdf"
s2e="$docs/texlive-doc_latex_base_source2e.pdf"
href="$docs/texlive-doc_latex_hyperref_hyperref.pdf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
qpdf --stream-data=preserve --encrypt user owner 128 --use-aes=y -- "$s2e" "$work/aes.pdf"
# The batch: every manual of the package below 300 pages.
mapfile -t batch < <(for f in "$docs"/*.pdf; do
  n=$(pdfinfo "$f" 2>/dev/null | awk '/^Pages:/ {print $2}'); [ -n "$n" ] && [ "$n" -lt 300 ] && echo "$f"; done)
odd=$(seq -s, 1 2 1611)

# One run: "seconds peak-KB" of the command.
one() {
  /usr/bin/time -f "%e %M" -o "$work/t" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
  cat "$work/t"
}
batch_ours() { for f in "${batch[@]}"; do one "$ours" "$f" --full "$work/b.pdf"; done | awk '{t+=$1; m+=$2} END {print t, m}'; }
batch_mupdf() { for f in "${batch[@]}"; do one mutool clean "$f" "$work/b.pdf"; done | awk '{t+=$1; m+=$2} END {print t, m}'; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# case label; then the two commands as functions of their own
row() {
  local label=$1 a=$2 b=$3
  : >"$work/a"; : >"$work/b"
  for ((i = 0; i < runs; i++)); do "$a" >>"$work/a"; "$b" >>"$work/b"; done
  local at am bt bm
  at=$(cut -d' ' -f1 "$work/a" | median); am=$(cut -d' ' -f2 "$work/a" | median)
  bt=$(cut -d' ' -f1 "$work/b" | median); bm=$(cut -d' ' -f2 "$work/b" | median)
  printf "| %s | %.2f s | %.2f s | %.2f | %.2f |\n" "$label" "$at" "$bt" "$(echo "$at / $bt" | bc -l)" \
    "$(echo "$am / $bm" | bc -l)"
}

s3_ours() { one "$ours" "$s3" --full "$work/o.pdf"; }
s3_mupdf() { one mutool clean "$s3" "$work/m.pdf"; }
s2e_ours() { one "$ours" "$s2e" --full "$work/o.pdf"; }
s2e_mupdf() { one mutool clean "$s2e" "$work/m.pdf"; }
aes_ours() { one "$ours" "$work/aes.pdf" --password user --full "$work/o.pdf"; }
aes_mupdf() { one mutool clean -p user "$work/aes.pdf" "$work/m.pdf"; }
merge_ours() { one "$pages" "$s3" --merge "$s2e" --merge "$href" --out "$work/o.pdf"; }
merge_mupdf() { one mutool merge -o "$work/m.pdf" "$s3" "$s2e" "$href"; }
delete_ours() { one "$pages" "$s3" --delete-even --out "$work/o.pdf"; }
delete_mupdf() { one mutool merge -o "$work/m.pdf" "$s3" "$odd"; }

echo "runs: $runs, medians; batch: ${#batch[@]} files (times and peaks summed)"
echo "| case | ours | MuPDF | time ratio | peak memory ratio |"
echo "|---|---|---|---|---|"
row "1,611-page manual (source3)" s3_ours s3_mupdf
row "1,221-page manual (source2e)" s2e_ours s2e_mupdf
row "batch of small manuals" batch_ours batch_mupdf
row "1,221-page manual, AES-128" aes_ours aes_mupdf
row "merge of three manuals (3,348 pages)" merge_ours merge_mupdf
row "delete every second page of 1,611" delete_ours delete_mupdf
