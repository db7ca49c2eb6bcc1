#!/usr/bin/env bash
# Content interpretation against MuPDF: our interpreter displaying every page of a large
# real document into a device that draws nothing (bench/content_bench), and mutool
# drawing the same pages as a device trace to /dev/null. The trace does more work (it
# loads fonts, walks text and writes XML for every call), so the ratio is a floor.
#
#   bench/content_bench.sh [BUILD_DIR] [FILE] [RUNS]
#
# FILE defaults to source3.pdf of texlive-latex-base-doc, which the content tests fetch.
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
file=${2:-${TMPDIR:-/tmp}/pdcore-docs-$(id -u)/texlive-latex-base-doc/texlive-doc_latex_l3kernel_source3.pdf}
runs=${3:-3}
ours="$build/bench/content_bench"
[ -f "$file" ] || { echo "content_bench: $file is missing" >&2; exit 1; }
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require content_bench "$ours" mutool bc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

PD_CONTENT_BENCH_FILE="$file" "$ours" --benchmark_format=csv >"$work/ours.csv" 2>/dev/null
# name,iterations,real_time,cpu_time,time_unit,...,counters: the wall time of one pass in ms.
pass_ms() { grep "^\"$1" "$work/ours.csv" | cut -d, -f3; }
display=$(pass_ms BM_DisplayAllPages)
loaded=$(pass_ms BM_LoadAndDisplayAllPages)
header=$(grep '^name,' "$work/ours.csv")
row=$(grep '^"BM_DisplayAllPages' "$work/ours.csv")
column() { echo "$header" | tr ',' '\n' | grep -n "^\"\?$1\"\?$" | cut -d: -f1; }
ops=$(echo "$row" | cut -d, -f"$(column operators)")
rate=$(echo "$row" | cut -d, -f"$(column 'operators/s')")
pages=$(echo "$row" | cut -d, -f"$(column pages)")

read -r mu_t mu_m < <(measure mutool draw -q -F trace -o /dev/null "$file")
mu_ms=$(echo "$mu_t * 1000" | bc)

# The counters come in scientific notation: awk reads them.
awk -v f="$(basename "$file")" -v p="$pages" -v o="$ops" \
  'BEGIN { printf "file: %s (%d pages, %d operators)\n", f, p, o }'
awk -v d="$display" -v r="$rate" 'BEGIN { printf "ours, display only:     %8.1f ms  (%.2f M operators/s)\n", d, r / 1e6 }'
printf 'ours, load and display: %8.1f ms\n' "$loaded"
printf 'mutool trace:           %8.1f ms  (peak %s KB)\n' "$mu_ms" "$mu_m"
printf 'mutool / ours (load and display): %s  (a floor: the trace does more work)\n' "$(ratio "$mu_ms" "$loaded")"
