#!/usr/bin/env bash
# Page rendering and image export against MuPDF, on real files, ours and
# the peer run interleaved (one of each per round, RUNS rounds, the best round of each
# kept), into a folder in memory where there is one:
#   - book: COUNT pages from page FIRST of a 300+ page LaTeX manual (interface3.pdf,
#     345 pages) at 150 dpi: pdrender --ppm against mutool draw -o out%d.ppm, and
#     pdrender (PNG files) against mutool draw -o out%d.png;
#   - scan: every page of a scanned-looking book (bench/make_scanned_book.sh: pages of
#     the same manual printed at 300 dpi and aged as a scanner does, colour JPEG,
#     progressive JPEG and CCITT pages), the same way;
#   - small files: page 1 of each of SMALL LaTeX manuals of at most 40 pages, one
#     process each, the same way;
#   - export: SaveAsImage of EXPORT pages of the book at 150 dpi as BMP files
#     (pdcontent --images) against mutool draw of the same pages to PPM files (both
#     uncompressed), and against mutool's PNG files (SaveAsImage writes no PNG).
# Each row gives wall time, CPU time (user + system) and peak memory, and the ratios
# ours / peer: below 1 means ours is faster (or smaller). The machine may be loaded by
# others: the CPU times are the steadier figure then. A table of the ratios closes the
# output.
#
#   bench/render_bench.sh [BUILD_DIR] [RUNS] [FIRST] [COUNT] [SMALL] [EXPORT]
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
first=${3:-100}
count=${4:-60}
small=${5:-100}
export_pages=${6:-50}
last=$((first + count - 1))
ours="$build/tests/tools/pdrender"
content="$build/tests/tools/pdcontent"
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require render_bench "$ours" mutool pdfinfo bc
require render_bench "$content" img2pdf convert
docs="${TMPDIR:-/tmp}/pdcore-docs-$(id -u)"
bash tests/corpus/fetch-docs.sh texlive-latex-base-doc "$docs/texlive-latex-base-doc" >/dev/null
book="$docs/texlive-latex-base-doc/$(ls "$docs/texlive-latex-base-doc" | grep 'interface3\.pdf$' | head -1)"
scan=$(bash "$bench_dir/make_scanned_book.sh" "$docs/scans" "$book" | tail -1)
work=$(mktemp -d "${XDG_RUNTIME_DIR:-/dev/shm}/render-bench.XXXXXX" 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

# One run: wall time (s), CPU time (s) and peak memory (KB) of the command; its output
# folder is emptied afterwards.
run_once() {
  local out=$1
  shift
  mkdir -p "$out"
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt" ||
    { cat "$work/err.txt" >&2; return 1; }
  rm -rf "$out"
  local t u s m
  read -r t u s m <"$work/time.txt"
  echo "$t $(echo "$u + $s" | bc) $m"
}

# row NAME OURS-PPM -- OURS-PNG -- PPM-COMMAND -- PNG-COMMAND: RUNS rounds, each running
# every command once in turn; the best wall time of each (with that run's CPU time and
# memory) is printed, with ours against the peer writing the same form. Commands write into
# $work/out. Each ratio also goes into the closing table, under the label $short.
table=()
# A ratio with its leading zero ("n/a" as it is).
fixed() { [ "$1" = "n/a" ] && echo "$1" || printf '%.2f' "$1"; }
row() {
  local name=$1
  shift
  local -a commands=()
  local current=""
  for arg in "$@"; do
    if [ "$arg" = "--" ]; then commands+=("$current"); current=""; else current+=" $(printf '%q' "$arg")"; fi
  done
  commands+=("$current")
  local -a best_t=() best_c=() best_m=()
  for ((r = 0; r < runs; r++)); do
    for i in "${!commands[@]}"; do
      local t c m
      read -r t c m < <(eval "run_once $work/out ${commands[$i]}")
      if [ -z "${best_t[$i]:-}" ] || [ "$(echo "$t < ${best_t[$i]}" | bc)" = 1 ]; then
        best_t[$i]=$t; best_c[$i]=$c; best_m[$i]=$m
      fi
    done
  done
  local labels=("ours ppm" "ours png" "mutool ppm" "mutool png")
  echo "$name"
  for i in "${!commands[@]}"; do
    printf '  %-11s %7.2f s wall %7.2f s cpu %9s KB\n' "${labels[$i]}" "${best_t[$i]}" "${best_c[$i]}" "${best_m[$i]}"
  done
  for o in 0 1; do
    local i=$((o + 2)) tr cr mr
    tr=$(fixed "$(ratio "${best_t[$o]}" "${best_t[$i]}")")
    cr=$(fixed "$(ratio "${best_c[$o]}" "${best_c[$i]}")")
    mr=$(fixed "$(ratio "${best_m[$o]}" "${best_m[$i]}")")
    printf '  %s/%s: wall %s  cpu %s  memory %s\n' "${labels[$o]}" "${labels[$i]}" "$tr" "$cr" "$mr"
    table+=("| $short | ${labels[$i]#mutool } | ${best_t[$o]} s | ${best_t[$i]} s | $tr | $cr | $(( best_m[$o] / 1024 )) / $(( best_m[$i] / 1024 )) MB | $mr |")
  done
}

echo "best of $runs interleaved rounds; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
short="book, $count text pages"
row "book: pages $first-$last of $(basename "$book") at 150 dpi" \
  "$ours" "$book" --dpi 150 --first "$first" --last "$last" --ppm --out "$work/out/p" -- \
  "$ours" "$book" --dpi 150 --first "$first" --last "$last" --out "$work/out/p" -- \
  mutool draw -q -r 150 -o "$work/out/m-%d.ppm" "$book" "$first-$last" -- \
  mutool draw -q -r 150 -o "$work/out/m-%d.png" "$book" "$first-$last"
scan_pages=$(pdfinfo "$scan" | awk '/^Pages:/ {print $2}')
short="scan, $scan_pages pages"
row "scan: all $scan_pages pages of $(basename "$scan") at 150 dpi" \
  "$ours" "$scan" --dpi 150 --ppm --out "$work/out/p" -- \
  "$ours" "$scan" --dpi 150 --out "$work/out/p" -- \
  mutool draw -q -r 150 -o "$work/out/m-%d.ppm" "$scan" -- \
  mutool draw -q -r 150 -o "$work/out/m-%d.png" "$scan"

# The small files: manuals of at most 40 pages, in name order.
: >"$work/smalls.txt"
n=0
for f in "$docs"/texlive-latex-base-doc/*.pdf; do
  [ "$n" -lt "$small" ] || break
  pages=$(pdfinfo "$f" 2>/dev/null | awk '/^Pages:/ {print $2}')
  if [ -n "$pages" ] && [ "$pages" -le 40 ]; then echo "$f" >>"$work/smalls.txt"; n=$((n + 1)); fi
done
cat >"$work/batch.sh" <<EOF
i=0
while IFS= read -r f; do
  i=\$((i + 1))
  case \$1 in
    ours) "$ours" "\$f" --dpi 150 --first 1 --last 1 --out "$work/out/s\$i" ;;
    oursppm) "$ours" "\$f" --dpi 150 --first 1 --last 1 --ppm --out "$work/out/s\$i" ;;
    ppm) mutool draw -q -r 150 -o "$work/out/s\$i-%d.ppm" "\$f" 1 ;;
    png) mutool draw -q -r 150 -o "$work/out/s\$i-%d.png" "\$f" 1 ;;
  esac
done <"$work/smalls.txt"
EOF
short="page 1 of $n small files"
row "small files: page 1 of $n manuals at 150 dpi, one process each (whole loop; peak of the largest)" \
  bash "$work/batch.sh" oursppm -- bash "$work/batch.sh" ours -- bash "$work/batch.sh" ppm -- bash "$work/batch.sh" png

elast=$((first + export_pages - 1))
short="SaveAsImage, $export_pages pages (BMP)"
row "export: SaveAsImage of pages $first-$elast of $(basename "$book") at 150 dpi, BMP files" \
  "$content" "$book" --images "$work/out" 150 "$first-$elast" bmp -- \
  "$content" "$book" --images "$work/out" 150 "$first-$elast" bmp -- \
  mutool draw -q -r 150 -o "$work/out/m-%d.ppm" "$book" "$first-$elast" -- \
  mutool draw -q -r 150 -o "$work/out/m-%d.png" "$book" "$first-$elast"

echo
echo "| case | both writing | ours | MuPDF | time ratio | CPU ratio | peak memory | memory ratio |"
echo "|---|---|---|---|---|---|---|---|"
printf '%s\n' "${table[@]}"
