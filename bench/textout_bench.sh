#!/usr/bin/env bash
# Writing 10,000 lines of shaped mixed text (Latin, Arabic, Hebrew, Devanagari through
# fallback) into pages and saving them, against hb-shape alone shaping the same lines in
# DejaVu Sans (the floor: no bidi, no fallback, no PDF). Best wall time of RUNS runs each,
# and the size of the file written (it embeds each program that shaped a run whole).
#
#   bench/textout_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-3}
tool="$build/bench/textout_bench"
lines_tool="$build/bench/shaping_bench"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench_lib.sh
. "$bench_dir/bench_lib.sh"
require textout_bench "$tool" hb-shape bc
require textout_bench "$lines_tool"

"$lines_tool" --write-lines >"$work/lines.txt"
echo "lines: $(wc -l <"$work/lines.txt"), $(wc -c <"$work/lines.txt") bytes"
read -r ours ours_m < <(measure "$tool" --write-file "$work/lines.txt" "$work/out.pdf")
read -r hb hb_m < <(measure hb-shape --font-file="$font" --text-file="$work/lines.txt" --output-file=/dev/null)
printf '%-12s %8s s %8s KB %12s bytes written\n' docforge "$ours" "$ours_m" "$(wc -c <"$work/out.pdf")"
printf '%-12s %8s s %8s KB\n' hb-shape "$hb" "$hb_m"
echo "ratio docforge / hb-shape: $(ratio "$ours" "$hb")"
