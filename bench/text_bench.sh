#!/usr/bin/env bash
# Showing text against poppler and MuPDF: our interpreter decoding every glyph of every
# page of a large real document with its Unicode text (bench/text_bench), and the same
# with every glyph's outline from the font programs; pdftotext and mutool's structured
# text of the same file to /dev/null. The peers also lay the text out into lines, so the
# ratios are a floor.
#
#   bench/text_bench.sh [BUILD_DIR] [FILE] [RUNS]
#
# FILE defaults to source3.pdf of texlive-latex-base-doc, which the content tests fetch.
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
file=${2:-${TMPDIR:-/tmp}/pdcore-docs-$(id -u)/texlive-latex-base-doc/texlive-doc_latex_l3kernel_source3.pdf}
runs=${3:-3}
ours="$build/bench/text_bench"
[ -f "$file" ] || { echo "text_bench: $file is missing" >&2; exit 1; }
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require text_bench "$ours" mutool pdftotext bc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

PD_TEXT_BENCH_FILE="$file" "$ours" --benchmark_format=csv >"$work/ours.csv" 2>/dev/null
pass_ms() { grep "^\"$1/" "$work/ours.csv" | cut -d, -f3; }
text=$(pass_ms BM_LoadAndShowText)
outlines=$(pass_ms BM_LoadAndShowTextWithOutlines)

read -r pop_t pop_m < <(measure pdftotext -q "$file" /dev/null)
read -r mu_t mu_m < <(measure mutool draw -q -F stext -o /dev/null "$file")
pop_ms=$(echo "$pop_t * 1000" | bc)
mu_ms=$(echo "$mu_t * 1000" | bc)

printf 'file: %s\n' "$(basename "$file")"
printf 'ours, text:               %8.1f ms\n' "$text"
printf 'ours, text and outlines:  %8.1f ms\n' "$outlines"
printf 'pdftotext:                %8.1f ms  (peak %s KB)\n' "$pop_ms" "$pop_m"
printf 'mutool stext:             %8.1f ms  (peak %s KB)\n' "$mu_ms" "$mu_m"
printf 'pdftotext / ours (text): %s\n' "$(ratio "$pop_ms" "$text")"
printf 'mutool stext / ours (text): %s\n' "$(ratio "$mu_ms" "$text")"
printf 'mutool stext / ours (text and outlines): %s\n' "$(ratio "$mu_ms" "$outlines")"
