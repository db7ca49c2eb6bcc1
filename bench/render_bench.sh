#!/usr/bin/env bash
# Page rendering against MuPDF and poppler: COUNT pages of a large real file from page
# FIRST at 150 dpi, written as PNG files into a folder in memory where there is one, by
# pdrender, mutool draw -r 150 and pdftoppm -r 150 -png. Best wall time of RUNS runs and
# the peak memory of that run, as ratios to ours.
#
#   bench/render_bench.sh [BUILD_DIR] [FILE] [RUNS] [FIRST] [COUNT]
#
# FILE defaults to source3.pdf of the LaTeX manuals (tests/corpus/fetch-docs.sh fetches
# them).
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${3:-3}
first=${4:-1}
count=${5:-100}
last=$((first + count - 1))
ours="$build/tests/tools/pdrender"
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require render_bench "$ours" mutool pdftoppm bc
file=${2:-}
if [ -z "$file" ]; then
  docs="${TMPDIR:-/tmp}/pdcore-docs-$(id -u)/texlive-latex-base-doc"
  bash tests/corpus/fetch-docs.sh texlive-latex-base-doc "$docs" >/dev/null
  file="$docs/$(ls "$docs" | grep 'source3\.pdf$' | head -1)"
fi
work=$(mktemp -d "${XDG_RUNTIME_DIR:-/dev/shm}/render-bench.XXXXXX" 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT

read -r ours_t ours_m < <(measure "$ours" "$file" --dpi 150 --first "$first" --last "$last" --out "$work/ours")
read -r mu_t mu_m < <(measure mutool draw -q -r 150 -o "$work/mu-%d.png" "$file" "$first-$last")
read -r pop_t pop_m < <(measure pdftoppm -r 150 -f "$first" -l "$last" -png "$file" "$work/pop")

echo "pages $first-$last of $(basename "$file") at 150 dpi, best of $runs"
printf '%-10s %8s s %9s KB\n' ours "$ours_t" "$ours_m" mutool "$mu_t" "$mu_m" pdftoppm "$pop_t" "$pop_m"
echo "time: mutool/ours $(ratio "$mu_t" "$ours_t"), pdftoppm/ours $(ratio "$pop_t" "$ours_t")"
echo "peak memory: mutool/ours $(ratio "$mu_m" "$ours_m"), pdftoppm/ours $(ratio "$pop_m" "$ours_m")"
