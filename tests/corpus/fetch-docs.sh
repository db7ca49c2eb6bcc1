#!/usr/bin/env bash
# Fetches one Debian documentation package with apt-get download and unpacks its PDF
# files (gzipped ones too) flat into OUTDIR. Used by tests that need real documents with
# many fonts; nothing here is committed. Safe to run again: a finished folder is kept.
set -uo pipefail
pkg=${1:?usage: fetch-docs.sh PACKAGE OUTDIR}
out=${2:?usage: fetch-docs.sh PACKAGE OUTDIR}
stamp="$out/.complete"
[ -f "$stamp" ] && exit 0
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get download "$pkg" >/dev/null 2>&1) || { echo "apt-get download $pkg failed" >&2; exit 1; }
dpkg -x "$work"/*.deb "$work/x" || exit 1
while IFS= read -r -d '' f; do
  rel=${f#"$work/x/usr/share/doc/"}
  name=$(printf '%s' "$rel" | tr '/' '_')
  case "$f" in
    *.pdf.gz) gzip -dc "$f" >"$out/${name%.gz}" ;;
    *) cp "$f" "$out/$name" ;;
  esac
done < <(find "$work/x" -type f \( -name '*.pdf' -o -name '*.pdf.gz' \) -print0)
touch "$stamp"
