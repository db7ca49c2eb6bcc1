#!/usr/bin/env bash
# Makes a scanned-looking book for the render benchmarks: COUNT pages of a real LaTeX
# manual printed at 300 dpi (pdftoppm), then aged as a flatbed scan ages them
# (ImageMagick: a paper tone, a slight skew, sensor noise, a little blur), and put
# together with img2pdf as scanner software does, one image per A4 page:
#   - most pages colour JPEG (baseline, 4:2:0, quality 82),
#   - every third page a progressive JPEG (as phone and web scans are),
#   - every seventh page a one-bit CCITT G4 page (a text scan).
# Prints the file's path. The result is kept: a second run only prints it.
#
#   bench/make_scanned_book.sh OUTDIR [SOURCE_PDF] [FIRST] [COUNT]
set -euo pipefail
out=${1:?usage: make_scanned_book.sh OUTDIR [SOURCE_PDF] [FIRST] [COUNT]}
cd "$(dirname "$0")/.."
first=${3:-10}
count=${4:-21}
book="$out/scanned-book.pdf"
if [ -s "$book" ]; then echo "$book"; exit 0; fi
for t in pdftoppm convert img2pdf; do
  command -v "$t" >/dev/null || { echo "make_scanned_book: $t is not installed" >&2; exit 1; }
done
src=${2:-}
if [ -z "$src" ]; then
  docs="${TMPDIR:-/tmp}/pdcore-docs-$(id -u)/texlive-latex-base-doc"
  bash tests/corpus/fetch-docs.sh texlive-latex-base-doc "$docs" >/dev/null
  src="$docs/$(ls "$docs" | grep 'interface3\.pdf$' | head -1)"
fi
mkdir -p "$out"
work=$(mktemp -d "$out/scan.XXXXXX")
trap 'rm -rf "$work"' EXIT
pages=()
for ((i = 0; i < count; i++)); do
  page=$((first + i))
  pdftoppm -r 300 -gray -f "$page" -l "$page" -png "$src" "$work/p"
  png=$(ls "$work"/p-*.png)
  # The skew is a few tenths of a degree, one way or the other.
  skew=$(awk -v i="$i" 'BEGIN { printf "%.2f", ((i * 37) % 9 - 4) / 10 }')
  aged=(-colorspace sRGB -fill '#efe6d2' -tint 100 -background '#efe6d2' -rotate "$skew"
        -attenuate 0.6 +noise Gaussian -blur 0x0.6 -gravity center -crop 2480x3508+0+0 +repage)
  if (( i % 7 == 3 )); then
    convert "$png" "${aged[@]}" -colorspace Gray -threshold 55% -compress Group4 -units PixelsPerInch -density 300 "$work/s$i.tif"
    pages+=("$work/s$i.tif")
  elif (( i % 3 == 0 )); then
    convert "$png" "${aged[@]}" -sampling-factor 4:2:0 -interlace JPEG -quality 82 -units PixelsPerInch -density 300 "$work/s$i.jpg"
    pages+=("$work/s$i.jpg")
  else
    convert "$png" "${aged[@]}" -sampling-factor 4:2:0 -interlace none -quality 82 -units PixelsPerInch -density 300 "$work/s$i.jpg"
    pages+=("$work/s$i.jpg")
  fi
  rm -f "$png"
done
img2pdf -o "$work/book.pdf" "${pages[@]}"
mv "$work/book.pdf" "$book"
echo "$book"
