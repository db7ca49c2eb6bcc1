#!/usr/bin/env bash
# Shaping 10,000 lines of mixed Latin, Arabic, Hebrew and Devanagari text: ours
# (itemizing, bidi order, HarfBuzz shaping, fallback for the Devanagari that DejaVu Sans
# lacks) against hb-shape alone on the same lines in DejaVu Sans (one font, no fallback,
# no bidi: the floor). Best wall time of RUNS runs each, and the ratio.
#
#   bench/shaping_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
tool="$build/bench/shaping_bench"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
# shellcheck source=bench_lib.sh
. "$bench_dir/bench_lib.sh"
require shaping_bench "$tool" hb-shape bc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" --write-lines >"$work/lines.txt"
echo "lines: $(wc -l <"$work/lines.txt"), $(wc -c <"$work/lines.txt") bytes; $("$tool" --shape-file "$work/lines.txt")"
read -r ours ours_m < <(measure "$tool" --shape-file "$work/lines.txt")
read -r hb hb_m < <(measure hb-shape --font-file="$font" --text-file="$work/lines.txt" --output-file=/dev/null)
printf '%-12s %8s s %8s KB\n' docforge "$ours" "$ours_m" hb-shape "$hb" "$hb_m"
echo "ratio docforge / hb-shape: $(ratio "$ours" "$hb")"
