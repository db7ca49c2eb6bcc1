#!/usr/bin/env bash
# Form filling at scale, against peers doing the same work in the same run:
#   read: every field of every page listed with its name, kind, value and flags
#         (pdforms; qpdf --json --json-key=acroform, qpdf's own form listing);
#   fill: every field given a new value and the file saved in full (pdforms --fill
#         --out, which gives each text field a new appearance stream, as setting a
#         value does; a mutool run script writing /V, and /AS of the check boxes, and
#         saving, which makes no appearance streams);
#   fill of a reportlab form: the same on RL_PAGES pages of 20 text fields each, made
#         by reportlab with their appearance streams and /DR fonts, and on four times
#         as many pages: the growth of each program's time from 1x to 4x (linear: 4).
# Wall time and peak memory of each program and the ratios, and the sizes of the files.
# The fills run interleaved, ours and mutool's in turn; with BASE_BUILD set, the pdforms
# of that build takes its turn too (before and after a change, in one run).
#
#   [BASE_BUILD=DIR] bench/forms_bench.sh [BUILD_DIR] [PAGES] [PER_PAGE] [RUNS] [RL_PAGES]
#
# The first file: each page holds text fields and check boxes in turn, each check box
# with the states Yes and Off sharing one appearance stream.
set -euo pipefail
bench_dir=$(cd "$(dirname "$0")" && pwd)
cd "$(dirname "$0")/.."
build=${1:-build}
pages=${2:-200}
per_page=${3:-50}
runs=${4:-3}
rl_pages=${5:-100}
python=/usr/bin/python3
tool="$build/tests/tools/pdforms"
# shellcheck source=bench_lib.sh
source "$bench_dir/bench_lib.sh"
require forms_bench "$tool" mutool qpdf python3 bc
"$python" -c "import reportlab" 2>/dev/null || { echo "forms_bench: python3-reportlab is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$pages" "$per_page" "$work/in.pdf" "$bench_dir" <<'PY'
import sys
sys.path.insert(0, sys.argv[4])
from pdf_objects import write_pdf
pages, per_page, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
objs = {}
n = 3
ap = n; n += 1
objs[ap] = b"<< /Type /XObject /Subtype /Form /BBox [0 0 10 10] /Length 9 >>\nstream\n0 0 10 10 re\nendstream"
kids, fields = [], []
for p in range(pages):
    page = n; n += 1
    annots = []
    for a in range(per_page):
        field = n; n += 1
        y = 40 + (a % 30) * 24
        if a % 2:
            body = b"/FT /Btn /V /Off /AS /Off /AP << /N << /Yes %d 0 R /Off %d 0 R >> >>" % (ap, ap)
        else:
            body = b"/FT /Tx /V (value %d) /DA (/Helv 10 Tf 0 g)" % a
        objs[field] = (b"<< /Type /Annot /Subtype /Widget %s /T (f%d_%d) /Rect [72 %d 300 %d] /F 4 /P %d 0 R >>"
                       % (body, p, a, y, y + 20, page))
        annots.append(field)
    objs[page] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [%s] >>"
                  % b" ".join(b"%d 0 R" % x for x in annots))
    kids.append(page)
    fields += annots
objs[1] = b"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [%s] >> >>" % b" ".join(b"%d 0 R" % f for f in fields)
objs[2] = b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(b"%d 0 R" % k for k in kids), pages)
write_pdf(path, objs, n)
PY

cat >"$work/fill.js" <<'JS'
var doc = new PDFDocument(scriptArgs[0]);
var fields = doc.getTrailer().get("Root").get("AcroForm").get("Fields");
for (var i = 0; i < fields.length; i++) {
  var field = fields.get(i);
  if (field.get("FT").asName() == "Tx") {
    field.put("V", doc.newString("Docforge"));
  } else {
    field.put("V", doc.newName("Yes"));
    field.put("AS", doc.newName("Yes"));
  }
}
doc.save(scriptArgs[1]);
JS

echo "form fields: $pages pages x $per_page, best of $runs"
read -r ours_t ours_m < <(measure "$tool" "$work/in.pdf")
read -r peer_t peer_m < <(measure qpdf --json --json-key=acroform "$work/in.pdf")
echo "read: pdforms ${ours_t}s ${ours_m}KB, qpdf ${peer_t}s ${peer_m}KB, time ratio $(ratio "$ours_t" "$peer_t"), memory ratio $(ratio "$ours_m" "$peer_m")"
base_tool=${BASE_BUILD:+$BASE_BUILD/tests/tools/pdforms}
[ -z "$base_tool" ] || [ -x "$base_tool" ] || { echo "forms_bench: $base_tool is not built" >&2; exit 1; }
# fill NAME IN TEXT_FIELDS: the programs fill IN in turn, RUNS rounds, best of each;
# sets fill_ours and fill_peer (s).
fill() {
  local ours_t="" ours_m peer_t="" peer_m base_t="" base_m t m filled
  local runs_asked=$runs
  runs=1
  for ((round = 0; round < runs_asked; round++)); do
    read -r t m < <(measure "$tool" "$2" --fill --out "$work/ours.pdf")
    if [ -z "$ours_t" ] || [ "$(echo "$t < $ours_t" | bc)" = 1 ]; then ours_t=$t ours_m=$m; fi
    read -r t m < <(measure mutool run "$work/fill.js" "$2" "$work/peer.pdf")
    if [ -z "$peer_t" ] || [ "$(echo "$t < $peer_t" | bc)" = 1 ]; then peer_t=$t peer_m=$m; fi
    if [ -n "$base_tool" ]; then
      read -r t m < <(measure "$base_tool" "$2" --fill --out "$work/base.pdf")
      if [ -z "$base_t" ] || [ "$(echo "$t < $base_t" | bc)" = 1 ]; then base_t=$t base_m=$m; fi
    fi
  done
  runs=$runs_asked
  echo "$1: pdforms ${ours_t}s ${ours_m}KB, mutool ${peer_t}s ${peer_m}KB, time ratio $(ratio "$ours_t" "$peer_t"), memory ratio $(ratio "$ours_m" "$peer_m")"
  [ -z "$base_tool" ] ||
    echo "$1: base pdforms ${base_t}s ${base_m}KB, time ratio $(ratio "$base_t" "$peer_t"), memory ratio $(ratio "$base_m" "$peer_m")"
  echo "$1: file sizes: in $(($(stat -c %s "$2") / 1024))KB, pdforms $(($(stat -c %s "$work/ours.pdf") / 1024))KB, mutool $(($(stat -c %s "$work/peer.pdf") / 1024))KB"
  filled=$("$tool" "$work/ours.pdf" | grep -c "Docforge" || true)
  [ "$filled" = "$3" ] || { echo "forms_bench: $filled of $3 text fields filled" >&2; exit 1; }
  fill_ours=$ours_t fill_peer=$peer_t
}
fill fill "$work/in.pdf" $((pages * per_page / 2))

# The reportlab form at 1x and 4x.
for scale in 1 4; do
  "$python" "$bench_dir/reportlab_form.py" $((rl_pages * scale)) "$work/rl$scale.pdf"
done
fill "reportlab form, $((rl_pages * 20)) text fields" "$work/rl1.pdf" $((rl_pages * 20))
ours1=$fill_ours peer1=$fill_peer
fill "reportlab form, $((rl_pages * 80)) text fields" "$work/rl4.pdf" $((rl_pages * 80))
echo "growth 1x to 4x: pdforms $(ratio "$fill_ours" "$ours1"), mutool $(ratio "$fill_peer" "$peer1")"
