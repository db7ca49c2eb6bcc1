#!/usr/bin/env bash
# The page picture against the plain render, in one run, interleaved: pages of a LaTeX
# book and of a scanned document at 150 dpi, painted straight into bitmaps (pdrender)
# and through the page picture (pdrender --picture: each page recorded, then played into
# its bitmap), best wall time of RUNS runs and the peak memory of that run. The picture
# is recorded at 150 dpi (as printing and the exports record pages) and at 72 dpi (as
# the viewer's background renderer does) and played at 150 dpi; the third row goes
# through the picture's binary form as well (what the disk cache and the component's
# streams hold). Ratios are the picture's figure over the plain render's: at most 1.25
# is the goal.
#
#   bench/picture_bench.sh [BUILD_DIR] [BOOK] [SCAN] [RUNS] [PAGES]
#
# BOOK defaults to interface3.pdf of the LaTeX manuals (tests/corpus/fetch-docs.sh
# fetches them), pages 1 to PAGES (default 40); SCAN to the scanned pages that
# tests/engine/content/make_scans.py --bench makes (G4 text pages and JPEG photographs
# at 300 and 150 dpi), every page.
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${4:-3}
pages=${5:-40}
ours="$build/tests/tools/pdrender"
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require picture_bench "$ours" bc pdfinfo
[ $have_time = 1 ] || { echo "picture_bench: /usr/bin/time is needed" >&2; exit 1; }
work=$(mktemp -d "${XDG_RUNTIME_DIR:-/dev/shm}/picture-bench.XXXXXX" 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT

docs="${TMPDIR:-/tmp}/pdcore-docs-$(id -u)/texlive-latex-base-doc"
book=${2:-}
if [ -z "$book" ]; then
  bash tests/corpus/fetch-docs.sh texlive-latex-base-doc "$docs" >/dev/null
  book="$docs/$(ls "$docs" | grep 'interface3\.pdf$' | head -1)"
fi
scan=${3:-}
if [ -z "$scan" ]; then
  python=/usr/bin/python3
  [ -x "$python" ] || python=python3
  scan=$("$python" tests/engine/content/make_scans.py "$work/scan" --bench | tail -1)
fi

# Runs a command once: wall time (s), peak memory (KB) and processor time (user and
# system, s), which a loaded machine disturbs less than the wall time.
once() {
  /usr/bin/time -f "%e %M %U %S" -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt" ||
    { cat "$work/err.txt" >&2; return 1; }
  read -r t m u s <"$work/time.txt"
  echo "$t $m $(echo "$u + $s" | bc)"
}

# One file: the plain render and the three picture paths, run after run in turn; for each
# the best wall time with that run's memory, and the best processor time.
compare() {
  local label=$1 file=$2 last=$3
  local -a plain=("$ours" "$file" --dpi 150 --first 1 --last "$last" --out "$work/out")
  local -a ways=("" "--picture" "--picture --record-dpi 72" "--picture --stream")
  local -a names=("plain render" "picture recorded at 150 dpi" "picture recorded at 72 dpi" "picture through bytes")
  local -a best_t best_m best_c
  for ((r = 0; r < runs; r++)); do
    for i in 0 1 2 3; do
      # shellcheck disable=SC2086
      read -r t m c < <(once "${plain[@]}" ${ways[$i]})
      if [ -z "${best_t[$i]:-}" ] || [ "$(echo "$t < ${best_t[$i]}" | bc)" = 1 ]; then best_t[$i]=$t; best_m[$i]=$m; fi
      if [ -z "${best_c[$i]:-}" ] || [ "$(echo "$c < ${best_c[$i]}" | bc)" = 1 ]; then best_c[$i]=$c; fi
    done
  done
  echo "$label: pages 1-$last of $(basename "$file") at 150 dpi, best of $runs"
  for i in 0 1 2 3; do
    printf '  %-30s %6s s wall %6s s cpu %8s KB   x plain: time %s, cpu %s, memory %s\n' "${names[$i]}" "${best_t[$i]}" \
      "${best_c[$i]}" "${best_m[$i]}" "$(ratio "${best_t[$i]}" "${best_t[0]}")" "$(ratio "${best_c[$i]}" "${best_c[0]}")" \
      "$(ratio "${best_m[$i]}" "${best_m[0]}")"
  done
}

scan_pages=$(pdfinfo "$scan" 2>/dev/null | awk '/^Pages:/ {print $2}')
compare "LaTeX book" "$book" "$pages"
compare "scanned document" "$scan" "${scan_pages:-8}"
