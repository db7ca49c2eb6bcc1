#!/usr/bin/env bash
# The page picture against the plain render and MuPDF, in one run, interleaved: pages of
# a 300+ page LaTeX book and every page of a scanned book at 150 dpi, painted straight
# into bitmaps (pdrender), through the page picture (pdrender --picture: each page
# recorded, then played into its bitmap) and by mutool draw, best wall time of RUNS runs
# with the peak memory of that run, and the best processor time. The picture is recorded
# at 150 dpi (as printing and the exports record pages) and at 72 dpi (as the viewer's
# background renderer does) and played at 150 dpi; another row goes through the
# picture's binary form as well (what the disk cache and the component's streams hold).
# Ratios are each figure over the plain render's (at most 1.25 is the goal for the
# picture) and over MuPDF's.
#
#   bench/picture_bench.sh [BUILD_DIR] [BOOK] [SCAN] [RUNS] [FIRST] [COUNT]
#
# BOOK defaults to interface3.pdf of the LaTeX manuals (tests/corpus/fetch-docs.sh
# fetches them; 345 pages), pages FIRST (default 1) to FIRST+COUNT-1 (default 40); SCAN
# to the scanned book that bench/make_scanned_book.sh makes of it, every page.
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${4:-3}
first=${5:-1}
count=${6:-40}
last=$((first + count - 1))
ours="$build/tests/tools/pdrender"
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require picture_bench "$ours" bc pdfinfo mutool
[ $have_time = 1 ] || { echo "picture_bench: /usr/bin/time is needed" >&2; exit 1; }
work=$(mktemp -d "${XDG_RUNTIME_DIR:-/dev/shm}/picture-bench.XXXXXX" 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

docs="${TMPDIR:-/tmp}/pdcore-docs-$(id -u)"
book=${2:-}
if [ -z "$book" ]; then
  bash tests/corpus/fetch-docs.sh texlive-latex-base-doc "$docs/texlive-latex-base-doc" >/dev/null
  book="$docs/texlive-latex-base-doc/$(ls "$docs/texlive-latex-base-doc" | grep 'interface3\.pdf$' | head -1)"
fi
scan=${3:-}
[ -n "$scan" ] || scan=$(bash "$bench_dir/make_scanned_book.sh" "$docs/scans" "$book" | tail -1)

# Runs a command once: wall time (s), peak memory (KB) and processor time (user and
# system, s), which a loaded machine disturbs less than the wall time.
once() {
  /usr/bin/time -f "%e %M %U %S" -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt" ||
    { cat "$work/err.txt" >&2; return 1; }
  read -r t m u s <"$work/time.txt"
  echo "$t $m $(echo "$u + $s" | bc)"
}

# One file, pages A to B: the plain render, the three picture paths and MuPDF, run after
# run in turn; for each the best wall time with that run's memory, and the best
# processor time.
compare() {
  local label=$1 file=$2 from=$3 to=$4
  local -a plain=("$ours" "$file" --dpi 150 --first "$from" --last "$to" --out "$work/out")
  local -a ways=("" "--picture" "--picture --record-dpi 72" "--picture --stream")
  local -a names=("plain render" "picture recorded at 150 dpi" "picture recorded at 72 dpi" "picture through bytes"
    "mutool draw")
  local -a best_t best_m best_c
  for ((r = 0; r < runs; r++)); do
    for i in 0 1 2 3 4; do
      if [ "$i" = 4 ]; then
        read -r t m c < <(once mutool draw -q -r 150 -o "$work/m-%d.ppm" "$file" "$from-$to")
      else
        # shellcheck disable=SC2086
        read -r t m c < <(once "${plain[@]}" ${ways[$i]})
      fi
      rm -f "$work"/out-*.png "$work"/m-*.ppm
      if [ -z "${best_t[$i]:-}" ] || [ "$(echo "$t < ${best_t[$i]}" | bc)" = 1 ]; then best_t[$i]=$t; best_m[$i]=$m; fi
      if [ -z "${best_c[$i]:-}" ] || [ "$(echo "$c < ${best_c[$i]}" | bc)" = 1 ]; then best_c[$i]=$c; fi
    done
  done
  echo "$label: pages $from-$to of $(basename "$file") at 150 dpi, best of $runs"
  for i in 0 1 2 3 4; do
    printf '  %-28s %6s s wall %6s s cpu %8s KB   x plain: time %s, cpu %s, memory %s   x mutool: time %s, cpu %s, memory %s\n' \
      "${names[$i]}" "${best_t[$i]}" "${best_c[$i]}" "${best_m[$i]}" \
      "$(ratio "${best_t[$i]}" "${best_t[0]}")" "$(ratio "${best_c[$i]}" "${best_c[0]}")" \
      "$(ratio "${best_m[$i]}" "${best_m[0]}")" "$(ratio "${best_t[$i]}" "${best_t[4]}")" \
      "$(ratio "${best_c[$i]}" "${best_c[4]}")" "$(ratio "${best_m[$i]}" "${best_m[4]}")"
  done
}

scan_pages=$(pdfinfo "$scan" 2>/dev/null | awk '/^Pages:/ {print $2}')
compare "LaTeX book" "$book" "$first" "$last"
compare "scanned book" "$scan" 1 "${scan_pages:-21}"
