#!/usr/bin/env bash
# Page rendering against MuPDF and poppler, in one run:
#   - the book: COUNT pages of a large real file from page FIRST at 150 dpi, by pdrender
#     (PNG files), mutool draw -r 150 -o out%d.ppm and pdftoppm -r 150 -png; best wall
#     time of RUNS runs and the peak memory of that run;
#   - small files: page 1 of each of up to SMALL of the LaTeX manuals that have at most 40
#     pages, one process per file and tool, at 150 dpi; the whole batch's wall time and
#     the largest process's peak memory (best of RUNS batches).
# Images go into a folder in memory where there is one. Ratios are the peer's figure
# over ours: above 1 means ours is faster (or smaller).
#
#   bench/render_bench.sh [BUILD_DIR] [FILE] [RUNS] [FIRST] [COUNT] [SMALL]
#
# FILE defaults to interface3.pdf of the LaTeX manuals (tests/corpus/fetch-docs.sh
# fetches them).
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${3:-3}
first=${4:-1}
count=${5:-40}
small=${6:-30}
last=$((first + count - 1))
ours="$build/tests/tools/pdrender"
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require render_bench "$ours" mutool pdftoppm pdfinfo bc
docs="${TMPDIR:-/tmp}/pdcore-docs-$(id -u)/texlive-latex-base-doc"
bash tests/corpus/fetch-docs.sh texlive-latex-base-doc "$docs" >/dev/null
file=${2:-}
[ -n "$file" ] || file="$docs/$(ls "$docs" | grep 'interface3\.pdf$' | head -1)"
work=$(mktemp -d "${XDG_RUNTIME_DIR:-/dev/shm}/render-bench.XXXXXX" 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT

read -r ours_t ours_m < <(measure "$ours" "$file" --dpi 150 --first "$first" --last "$last" --out "$work/ours")
read -r mu_t mu_m < <(measure mutool draw -q -r 150 -o "$work/mu-%d.ppm" "$file" "$first-$last")
read -r pop_t pop_m < <(measure pdftoppm -r 150 -f "$first" -l "$last" -png "$file" "$work/pop")

echo "pages $first-$last of $(basename "$file") at 150 dpi, best of $runs"
printf '%-10s %8s s %9s KB\n' ours "$ours_t" "$ours_m" mutool "$mu_t" "$mu_m" pdftoppm "$pop_t" "$pop_m"
echo "time: mutool/ours $(ratio "$mu_t" "$ours_t"), pdftoppm/ours $(ratio "$pop_t" "$ours_t")"
echo "peak memory: mutool/ours $(ratio "$mu_m" "$ours_m"), pdftoppm/ours $(ratio "$pop_m" "$ours_m")"

# The small files: manuals of at most 40 pages, in name order.
smalls=()
for f in "$docs"/*.pdf; do
  [ ${#smalls[@]} -lt "$small" ] || break
  pages=$(pdfinfo "$f" 2>/dev/null | awk '/^Pages:/ {print $2}')
  [ -n "$pages" ] && [ "$pages" -le 40 ] && smalls+=("$f")
done
printf '%s\n' "${smalls[@]}" >"$work/smalls.txt"
# One batch: each file's first page, one process each, with the given command.
batch() {
  local i=0
  while IFS= read -r f; do
    i=$((i + 1))
    case $1 in
      ours) "$ours" "$f" --dpi 150 --first 1 --last 1 --out "$work/s$i" ;;
      mutool) mutool draw -q -r 150 -o "$work/s$i-%d.ppm" "$f" 1 ;;
      pdftoppm) pdftoppm -r 150 -f 1 -l 1 -png "$f" "$work/s$i" ;;
    esac
  done <"$work/smalls.txt"
}
export -f batch
export ours work
read -r sours_t sours_m < <(measure bash -c 'batch ours')
read -r smu_t smu_m < <(measure bash -c 'batch mutool')
read -r spop_t spop_m < <(measure bash -c 'batch pdftoppm')
echo "page 1 of ${#smalls[@]} small files at 150 dpi, one process each, best of $runs batches"
printf '%-10s %8s s %9s KB\n' ours "$sours_t" "$sours_m" mutool "$smu_t" "$smu_m" pdftoppm "$spop_t" "$spop_m"
echo "time: mutool/ours $(ratio "$smu_t" "$sours_t"), pdftoppm/ours $(ratio "$spop_t" "$sours_t")"
echo "peak memory: mutool/ours $(ratio "$smu_m" "$sours_m"), pdftoppm/ours $(ratio "$spop_m" "$sours_m")"
