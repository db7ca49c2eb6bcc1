#!/usr/bin/env bash
# Image decoding against poppler and MuPDF: our images of a scanned file decoded into
# BGRA bitmaps (bench/image_bench), pdfimages writing the same images decoded as PNM
# files, and mutool extract -r writing them decoded (RGB) as PNG files, into a folder in
# memory where there is one. Their runs also write files, so the ratios are floors.
#
#   bench/image_bench.sh [BUILD_DIR] [FILE] [RUNS]
#
# FILE defaults to a scan that tests/engine/content/make_scans.py --bench makes: six A4
# pages of CCITT G4 fax at 300 dpi and two JPEG photographs at 150 dpi, through img2pdf.
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${3:-3}
ours="$build/bench/image_bench"
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require image_bench "$ours" pdfimages mutool bc
work=$(mktemp -d "${XDG_RUNTIME_DIR:-/dev/shm}/image-bench.XXXXXX" 2>/dev/null || mktemp -d)
trap 'rm -rf "$work"' EXIT
file=${2:-}
if [ -z "$file" ]; then
  python=/usr/bin/python3
  [ -x "$python" ] || python=python3
  file=$("$python" tests/engine/content/make_scans.py "$work/scan" --bench | tail -1)
fi

PD_IMAGE_BENCH_FILE="$file" "$ours" --benchmark_format=csv >"$work/ours.csv" 2>/dev/null
row=$(grep '^"BM_DecodeAllImages' "$work/ours.csv")
header=$(grep '^name,' "$work/ours.csv")
column() { echo "$header" | tr ',' '\n' | grep -n "^\"\?$1\"\?$" | cut -d: -f1; }
ours_ms=$(echo "$row" | cut -d, -f3)
images=$(echo "$row" | cut -d, -f"$(column images)")
pixels=$(echo "$row" | cut -d, -f"$(column pixels)")

mkdir -p "$work/poppler" "$work/mupdf"
read -r pop_t pop_m < <(measure pdfimages "$file" "$work/poppler/img")
pop_ms=$(echo "$pop_t * 1000" | bc)
read -r mu_t mu_m < <(cd "$work/mupdf" && measure mutool extract -r "$file")
mu_ms=$(echo "$mu_t * 1000" | bc)

awk -v f="$(basename "$file")" -v i="$images" -v p="$pixels" \
  'BEGIN { printf "file: %s (%d images, %.1f M pixels)\n", f, i, p / 1e6 }'
printf 'ours, decode to BGRA:        %8.1f ms\n' "$ours_ms"
printf 'pdfimages (PNM files):       %8.1f ms  (peak %s KB)\n' "$pop_ms" "$pop_m"
printf 'mutool extract -r (PNG):     %8.1f ms  (peak %s KB)\n' "$mu_ms" "$mu_m"
printf 'pdfimages / ours: %s   mutool / ours: %s  (floors: they also write files)\n' \
  "$(ratio "$pop_ms" "$ours_ms")" "$(ratio "$mu_ms" "$ours_ms")"
