#!/usr/bin/env bash
# The engine against MuPDF on real manuals, in one run: load, walk and full save
# (pdroundtrip against mutool clean), merges and page deletion (pdpages against mutool
# merge), the text of small files one process each (pdtext against mutool draw -F txt).
# Each case runs RUNS times interleaved with its peer; the medians of wall time and peak
# memory are compared. Last, the object table's bytes per object: the peak memory of a
# load and walk of the 1,611-page manual over that of a tiny file, per object.
#
#   bench/mupdf_table.sh [BUILD_DIR] [RUNS] [EARLIER_BUILD_DIR]
#
# With EARLIER_BUILD_DIR, the tools of that build (an earlier state of the engine) run
# interleaved in the same rows, so that before and after are measured under one load.
#
# The manuals come from the Debian package texlive-latex-base-doc (fetched by the test
# suite into the system's temporary folder, or by tests/corpus/fetch-docs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
earlier=${3:-}
ours="$build/tests/tools/pdroundtrip"
pages="$build/tests/tools/pdpages"
text="$build/tests/tools/pdtext"
tools=("$ours" "$pages" "$text")
[ -n "$earlier" ] && tools+=("$earlier/tests/tools/pdroundtrip" "$earlier/tests/tools/pdpages" "$earlier/tests/tools/pdtext")
for t in "${tools[@]}"; do [ -x "$t" ] || { echo "mupdf_table: $t is not built" >&2; exit 1; }; done
for t in mutool qpdf; do command -v "$t" >/dev/null || { echo "mupdf_table: $t is not installed" >&2; exit 1; }; done
docs=${DOCS:-${TMPDIR:-/tmp}/pdcore-docs-$(id -u)/texlive-latex-base-doc}
[ -d "$docs" ] || bash tests/corpus/fetch-docs.sh texlive-latex-base-doc "$docs"
s3="$docs/texlive-doc_latex_l3kernel_source3.pdf"
s2e="$docs/texlive-doc_latex_base_source2e.pdf"
href="$docs/texlive-doc_latex_hyperref_hyperref.pdf"
book="$docs/texlive-doc_latex_l3kernel_interface3.pdf"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
qpdf --stream-data=preserve --encrypt user owner 128 --use-aes=y -- "$s2e" "$work/aes.pdf"
# The batch: every manual of the package below 300 pages.
mapfile -t batch < <(for f in "$docs"/*.pdf; do
  n=$(pdfinfo "$f" 2>/dev/null | awk '/^Pages:/ {print $2}'); [ -n "$n" ] && [ "$n" -lt 300 ] && echo "$f"; done)
odd=$(seq -s, 1 2 1611)
# The text batch: the first 200 of them.
texts=("${batch[@]:0:200}")

# One run: "seconds peak-KB" of the command.
one() {
  /usr/bin/time -f "%e %M" -o "$work/t" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
  cat "$work/t"
}
batch_ours() { for f in "${batch[@]}"; do one "$ours" "$f" --full "$work/b.pdf"; done | awk '{t+=$1; m+=$2} END {print t, m}'; }
batch_mupdf() { for f in "${batch[@]}"; do one mutool clean "$f" "$work/b.pdf"; done | awk '{t+=$1; m+=$2} END {print t, m}'; }
text_ours() { for f in "${texts[@]}"; do one "$text" "$f"; done | awk '{t+=$1; m+=$2} END {print t, m}'; }
text_mupdf() { for f in "${texts[@]}"; do one mutool draw -q -F txt -o /dev/null "$f"; done | awk '{t+=$1; m+=$2} END {print t, m}'; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# Median "seconds peak-KB" of a file of runs.
medians() { echo "$(cut -d' ' -f1 "$1" | median) $(cut -d' ' -f2 "$1" | median)"; }
ratios() { printf "%.2f | %.2f" "$(echo "$1 / $3" | bc -l)" "$(echo "$2 / $4" | bc -l)"; }

# case label; then the two commands as functions of their own (ours, MuPDF). With an
# earlier build, ours runs once more with its tools in place of ours.
row() {
  local label=$1 a=$2 b=$3
  : >"$work/a"; : >"$work/b"; : >"$work/e"
  for ((i = 0; i < runs; i++)); do
    "$a" >>"$work/a"; "$b" >>"$work/b"
    if [ -n "$earlier" ]; then
      (ours="$earlier/tests/tools/pdroundtrip" pages="$earlier/tests/tools/pdpages" text="$earlier/tests/tools/pdtext"
       "$a") >>"$work/e"
    fi
  done
  local at am bt bm et em
  read -r at am < <(medians "$work/a"); read -r bt bm < <(medians "$work/b")
  if [ -n "$earlier" ]; then
    read -r et em < <(medians "$work/e")
    printf "| %s | %.2f s | %.2f s | %s | %.2f s | %s |\n" "$label" "$at" "$bt" "$(ratios "$at" "$am" "$bt" "$bm")" \
      "$et" "$(ratios "$et" "$em" "$bt" "$bm")"
  else
    printf "| %s | %.2f s | %.2f s | %s |\n" "$label" "$at" "$bt" "$(ratios "$at" "$am" "$bt" "$bm")"
  fi
}

s3_ours() { one "$ours" "$s3" --full "$work/o.pdf"; }
s3_mupdf() { one mutool clean "$s3" "$work/m.pdf"; }
s2e_ours() { one "$ours" "$s2e" --full "$work/o.pdf"; }
s2e_mupdf() { one mutool clean "$s2e" "$work/m.pdf"; }
aes_ours() { one "$ours" "$work/aes.pdf" --password user --full "$work/o.pdf"; }
aes_mupdf() { one mutool clean -p user "$work/aes.pdf" "$work/m.pdf"; }
book_ours() { one "$ours" "$book" --full "$work/o.pdf"; }
book_mupdf() { one mutool clean "$book" "$work/m.pdf"; }
merge_ours() { one "$pages" "$s3" --merge "$s2e" --merge "$href" --out "$work/o.pdf"; }
merge_mupdf() { one mutool merge -o "$work/m.pdf" "$s3" "$s2e" "$href"; }
twice_ours() { one "$pages" "$s3" --merge "$s3" --out "$work/o.pdf"; }
twice_mupdf() { one mutool merge -o "$work/m.pdf" "$s3" "$s3"; }
delete_ours() { one "$pages" "$s3" --delete-even --out "$work/o.pdf"; }
delete_mupdf() { one mutool merge -o "$work/m.pdf" "$s3" "$odd"; }

echo "runs: $runs, medians; batch: ${#batch[@]} files (times and peaks summed)"
if [ -n "$earlier" ]; then
  echo "| case | ours | MuPDF | time ratio | peak memory ratio | earlier | earlier time ratio | earlier memory ratio |"
  echo "|---|---|---|---|---|---|---|---|"
else
  echo "| case | ours | MuPDF | time ratio | peak memory ratio |"
  echo "|---|---|---|---|---|"
fi
row "1,611-page manual (source3)" s3_ours s3_mupdf
row "1,221-page manual (source2e)" s2e_ours s2e_mupdf
row "batch of small manuals" batch_ours batch_mupdf
row "1,221-page manual, AES-128" aes_ours aes_mupdf
row "full save of a 345-page book (interface3)" book_ours book_mupdf
row "merge 1,611 + 1,611 pages" twice_ours twice_mupdf
row "merge of three manuals (3,348 pages)" merge_ours merge_mupdf
row "delete every second page of 1,611" delete_ours delete_mupdf
row "text of ${#texts[@]} small manuals, one process each" text_ours text_mupdf

# Bytes per object: what a load and walk of the 1,611-page manual holds at its peak
# beyond what a tiny file's does, over its objects.
per_object() {
  local tool=$1 objects peak tiny
  objects=$("$tool" "$s3" | sed -n 's/.*objects \([0-9]*\).*/\1/p')
  peak=$(one "$tool" "$s3" | cut -d' ' -f2)
  tiny=$(one "$tool" samples/sample.pdf | cut -d' ' -f2)
  echo $(((peak - tiny) * 1024 / objects))
}
echo "bytes per object (1,611-page manual, $("$ours" "$s3" | sed -n 's/.*objects \([0-9]*\).*/\1/p') objects): $(per_object "$ours")"
[ -n "$earlier" ] && echo "bytes per object, earlier build: $(per_object "$earlier/tests/tools/pdroundtrip")"
