#!/usr/bin/env bash
# Builds the real-file corpus of the reader/writer tests into the folder given as $1:
# freely licensed PDF manuals that Debian packages ship, and files that independent
# producers write from them (qpdf with object streams, linearized and uncompressed;
# cairo through pdftocairo; Ghostscript from PostScript). Nothing here is committed.
set -uo pipefail
out=${1:?usage: make-corpus.sh OUTDIR}
mkdir -p "$out"
stamp="$out/.complete"
[ -f "$stamp" ] && exit 0

docs=(
  /usr/share/doc/zlib1g-dev/crc-doc.1.0.pdf.gz
  /usr/share/doc/fontconfig/fontconfig-user.pdf.gz
  /usr/share/doc/libtasn1-doc/libtasn1.pdf
  /usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf
  /usr/share/doc/bzip2/manual.pdf.gz
  /usr/share/doc/nettle-dev/nettle.pdf.gz
  /usr/share/doc/valgrind/valgrind_manual.pdf.gz
)

have() { command -v "$1" >/dev/null 2>&1; }

for d in "${docs[@]}"; do
  [ -f "$d" ] || continue
  base=$(basename "$d" .gz)
  base=${base%.pdf}
  case "$d" in
    *.gz) gzip -dc "$d" >"$out/doc-$base.pdf" ;;
    *) cp "$d" "$out/doc-$base.pdf" ;;
  esac
done

for f in "$out"/doc-*.pdf; do
  [ -f "$f" ] || continue
  b=$(basename "$f" .pdf)
  b=${b#doc-}
  if have qpdf; then
    qpdf --object-streams=generate "$f" "$out/qpdf-objstm-$b.pdf" 2>/dev/null
    qpdf --linearize "$f" "$out/qpdf-linear-$b.pdf" 2>/dev/null
    qpdf --qdf --object-streams=disable "$f" "$out/qpdf-qdf-$b.pdf" 2>/dev/null
  fi
done

# Smaller producers work from the first pages of one manual, to keep the corpus quick.
src="$out/doc-shared-mime-info-spec.pdf"
[ -f "$src" ] || src=$(ls "$out"/doc-*.pdf 2>/dev/null | head -n 1)
if [ -n "$src" ] && [ -f "$src" ]; then
  have pdftocairo && pdftocairo -pdf -f 1 -l 4 "$src" "$out/cairo-pages.pdf" 2>/dev/null
  if have gs && have pdftops; then
    pdftops -f 1 -l 4 "$src" "$out/.pages.ps" 2>/dev/null &&
      gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$out/gs-pages.pdf" "$out/.pages.ps" 2>/dev/null
    rm -f "$out/.pages.ps"
  fi
fi

# A PostScript program of our own, with text in the base fonts and some vector art.
if have gs; then
  cat >"$out/.drawing.ps" <<'PS'
%!PS
/Helvetica findfont 24 scalefont setfont
72 720 moveto (Corpus page one) show
/Times-Roman findfont 12 scalefont setfont
1 1 30 { dup 72 exch 20 mul 80 add moveto (Line number ) show 3 string cvs show } for
newpath 300 300 100 0 360 arc 0.2 0.4 0.8 setrgbcolor fill
showpage
/Courier findfont 14 scalefont setfont
72 720 moveto (Corpus page two) show
0 setgray 2 setlinewidth 72 72 moveto 540 700 lineto stroke
showpage
PS
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile="$out/gs-drawing.pdf" "$out/.drawing.ps" 2>/dev/null
  rm -f "$out/.drawing.ps"
fi

# Drop anything a producer left empty or broken.
for f in "$out"/*.pdf; do
  [ -s "$f" ] || rm -f "$f"
done
touch "$stamp"
