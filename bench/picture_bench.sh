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

# One file: the plain render and the three picture paths, run after run in turn.
compare() {
  local label=$1 file=$2 last=$3
  local -a plain=("$ours" "$file" --dpi 150 --first 1 --last "$last" --out "$work/out")
  local best_pt="" best_pm="" best_at="" best_am="" best_bt="" best_bm="" best_st="" best_sm=""
  local saved=$runs
  runs=1
  for ((r = 0; r < saved; r++)); do
    local t m
    read -r t m < <(measure "${plain[@]}")
    if [ -z "$best_pt" ] || [ "$(echo "$t < $best_pt" | bc)" = 1 ]; then best_pt=$t; best_pm=$m; fi
    read -r t m < <(measure "${plain[@]}" --picture)
    if [ -z "$best_at" ] || [ "$(echo "$t < $best_at" | bc)" = 1 ]; then best_at=$t; best_am=$m; fi
    read -r t m < <(measure "${plain[@]}" --picture --record-dpi 72)
    if [ -z "$best_bt" ] || [ "$(echo "$t < $best_bt" | bc)" = 1 ]; then best_bt=$t; best_bm=$m; fi
    read -r t m < <(measure "${plain[@]}" --picture --stream)
    if [ -z "$best_st" ] || [ "$(echo "$t < $best_st" | bc)" = 1 ]; then best_st=$t; best_sm=$m; fi
  done
  runs=$saved
  echo "$label: pages 1-$last of $(basename "$file") at 150 dpi, best of $runs"
  printf '  %-34s %8s s %9s KB\n' "plain render" "$best_pt" "$best_pm" \
    "picture recorded at 150 dpi" "$best_at" "$best_am" \
    "picture recorded at 72 dpi" "$best_bt" "$best_bm" \
    "picture at 150 dpi through bytes" "$best_st" "$best_sm"
  echo "  time: $(ratio "$best_at" "$best_pt") (150), $(ratio "$best_bt" "$best_pt") (72), $(ratio "$best_st" "$best_pt") (bytes) x the plain render"
  echo "  peak memory: $(ratio "$best_am" "$best_pm") (150), $(ratio "$best_bm" "$best_pm") (72), $(ratio "$best_sm" "$best_pm") (bytes) x the plain render"
}

scan_pages=$(pdfinfo "$scan" 2>/dev/null | awk '/^Pages:/ {print $2}')
compare "LaTeX book" "$book" "$pages"
compare "scanned document" "$scan" "${scan_pages:-8}"
