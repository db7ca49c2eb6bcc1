#!/usr/bin/env bash
# Text extraction against MuPDF and poppler: pdtext writing the text of every page of a
# large real document through the text export device, `mutool draw -F txt` and
# pdftotext, each to /dev/null, one run each by default.
#
#   bench/text_export_bench.sh [BUILD_DIR] [FILE] [RUNS]
#
# FILE defaults to source3.pdf of texlive-latex-base-doc (1,611 pages), which the text
# tests fetch.
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
file=${2:-${TMPDIR:-/tmp}/pdcore-docs-$(id -u)/texlive-latex-base-doc/texlive-doc_latex_l3kernel_source3.pdf}
runs=${3:-1}
ours="$build/tests/tools/pdtext"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require text_export_bench "$ours" mutool pdftotext bc
[ -f "$file" ] || { echo "text_export_bench: $file is missing" >&2; exit 1; }

read -r our_t our_m < <(measure "$ours" "$file")
read -r mu_t mu_m < <(measure mutool draw -q -F txt -o /dev/null "$file")
read -r pop_t pop_m < <(measure pdftotext -q "$file" /dev/null)

printf 'file: %s (%s pages)\n' "$(basename "$file")" "$(pdfinfo "$file" 2>/dev/null | awk '/^Pages:/ {print $2}')"
printf 'pdtext:        %6.2f s  (peak %s KB)\n' "$our_t" "$our_m"
printf 'mutool txt:    %6.2f s  (peak %s KB)\n' "$mu_t" "$mu_m"
printf 'pdftotext:     %6.2f s  (peak %s KB)\n' "$pop_t" "$pop_m"
printf 'mutool / pdtext:    %s\n' "$(ratio "$mu_t" "$our_t")"
printf 'pdftotext / pdtext: %s\n' "$(ratio "$pop_t" "$our_t")"
