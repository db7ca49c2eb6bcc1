#!/usr/bin/env bash
# The viewer against Qt PDF's QPdfView on a 300+ page LaTeX manual (interface3.pdf of
# texlive-latex-base-doc, 345 pages), at 96 dpi in a 900 × 1000 window on Xvfb, each as
# it comes: ours in its default mode (pages rendered on the user-interface thread, the
# disk cache on, in a fresh cache folder each run) and with background rendering, and
# QPdfView in its continuous fit-width layout. One process per viewer and run, taking
# turns, RUNS rounds; the medians of
#   first-page  load and show the file until the first page is painted,
#   jump        GoToPage(JUMP) until that page is painted,
#   worst-gap   the longest event-loop block while scrolling 50 pages in 5 seconds,
#   peak memory of the process,
# and the ratios ours / QPdfView (below 1: ours is faster or smaller).
#
#   bench/viewer_bench.sh [BUILD_DIR] [RUNS] [JUMP]
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
jump=${3:-300}
driver="$build/bench/viewer/viewer_bench"
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require viewer_bench "$driver" xvfb-run bc /usr/bin/time
docs="${TMPDIR:-/tmp}/pdcore-docs-$(id -u)"
bash tests/corpus/fetch-docs.sh texlive-latex-base-doc "$docs/texlive-latex-base-doc" >/dev/null
book="$docs/texlive-latex-base-doc/$(ls "$docs/texlive-latex-base-doc" | grep 'interface3\.pdf$' | head -1)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

viewers=(ours ours-bg qpdfview)
# All runs go to one X server, one after the other.
run_all() {
  for ((r = 0; r < runs; r++)); do
    for v in "${viewers[@]}"; do
      rm -rf "$work/temp" && mkdir -p "$work/temp"
      XDG_CACHE_HOME="$work/temp" /usr/bin/time -f "%M" -o "$work/mem.txt" \
        "$driver" "$book" --viewer "$v" --jump "$jump" >"$work/out.txt" 2>"$work/err.txt" ||
        { cat "$work/err.txt" >&2; exit 1; }
      echo "$v $(cat "$work/out.txt") memory $(tail -1 "$work/mem.txt")"
    done
  done
}
export work runs jump driver book
xvfb-run --auto-servernum --server-args="-screen 0 1280x1100x24" env QT_QPA_PLATFORM=xcb \
  DBUS_SESSION_BUS_ADDRESS=disabled: bash -c "$(declare -p viewers); $(declare -f run_all); run_all" \
  >"$work/results.txt"

# median VIEWER FIELD: the median of the value after FIELD over the viewer's runs.
median() {
  awk -v v="$1" -v f="$2" '$1 == v { for (i = 2; i < NF; i++) if ($i == f) print $(i + 1) }' "$work/results.txt" |
    sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'
}

echo "viewer benchmark: $(basename "$book"), $runs runs each, medians (the machine may be loaded by others)"
printf '%-12s %12s %12s %12s %12s %14s\n' "" "open ms" "first ms" "jump ms" "worst-gap ms" "peak memory MB"
for v in "${viewers[@]}"; do
  printf '%-12s %12s %12s %12s %12s %14s\n' "$v" "$(median "$v" open)" "$(median "$v" first-page)" \
    "$(median "$v" jump)" "$(median "$v" worst-gap)" "$(echo "scale=1; $(median "$v" memory) / 1024" | bc)"
done
echo "ratios ours / QPdfView:"
for v in ours ours-bg; do
  printf '%-12s first-page %s  jump %s  worst-gap %s  peak memory %s\n' "$v" \
    "$(ratio "$(median "$v" first-page)" "$(median qpdfview first-page)")" \
    "$(ratio "$(median "$v" jump)" "$(median qpdfview jump)")" \
    "$(ratio "$(median "$v" worst-gap)" "$(median qpdfview worst-gap)")" \
    "$(ratio "$(median "$v" memory)" "$(median qpdfview memory)")"
done
