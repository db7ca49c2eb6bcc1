#!/usr/bin/env bash
# Form flattening against qpdf in the same run: every field of a reportlab form of PAGES
# pages (20 text fields and 4 check boxes each, with their appearance streams) made page
# content and removed from the form: pdflatten (the document component's
# FlattenFormFieldsOnPage and a full save) against qpdf --flatten-annotations=all.
# Wall time and peak memory of each program and their ratios.
#
#   bench/flatten_bench.sh [BUILD_DIR] [PAGES] [RUNS]
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
pages=${2:-200}
runs=${3:-1}
tool="$build/tests/tools/pdflatten"
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require flatten_bench "$tool" qpdf python3 bc
/usr/bin/python3 -c "import reportlab" 2>/dev/null || { echo "flatten_bench: python3-reportlab is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 "$bench_dir/reportlab_form.py" "$pages" "$work/in.pdf" 4

echo "flattening every field of $pages pages (24 fields each), best of $runs"
read -r ours_t ours_m < <(measure "$tool" "$work/in.pdf" "$work/ours.pdf")
read -r peer_t peer_m < <(measure qpdf --flatten-annotations=all "$work/in.pdf" "$work/peer.pdf")
echo "pdflatten ${ours_t}s ${ours_m}KB, qpdf ${peer_t}s ${peer_m}KB, time ratio $(ratio "$ours_t" "$peer_t"), memory ratio $(ratio "$ours_m" "$peer_m")"
echo "file sizes: in $(($(stat -c %s "$work/in.pdf") / 1024))KB, pdflatten $(($(stat -c %s "$work/ours.pdf") / 1024))KB, qpdf $(($(stat -c %s "$work/peer.pdf") / 1024))KB"
left=$(qpdf --json --json-key=acroform "$work/ours.pdf" | grep -c '"fullname"' || true)
[ "$left" = 0 ] || { echo "flatten_bench: $left fields left after pdflatten" >&2; exit 1; }
