#!/usr/bin/env bash
# Saves of two builds compared byte for byte: every file of the corpus and of the LaTeX
# manuals saved in full and incrementally by each build's pdroundtrip, and the page
# operations (every second page deleted, a file merged into itself) by each build's
# pdpages. Prints one line per file whose outputs differ (or whose exit statuses do) and
# a summary; exits 1 when any differ. Use it before and after a change to the object
# layer, with the earlier build in another folder.
#
#   tests/corpus/compare-saves.sh EARLIER_BUILD_DIR [BUILD_DIR] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/../.."
earlier=${1:?usage: compare-saves.sh EARLIER_BUILD_DIR [BUILD_DIR] [JOBS]}
build=${2:-build}
jobs=${3:-4}
for b in "$earlier" "$build"; do
  for t in pdroundtrip pdpages; do
    [ -x "$b/tests/tools/$t" ] || { echo "compare-saves: $b/tests/tools/$t is not built" >&2; exit 2; }
  done
done
corpus=${PD_CORPUS_DIR:-$PWD/../shared/corpus}
docs=${DOCS:-${TMPDIR:-/tmp}/pdcore-docs-$(id -u)/texlive-latex-base-doc}
[ -d "$docs" ] || bash tests/corpus/fetch-docs.sh texlive-latex-base-doc "$docs"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One file: the outputs of both builds for each job, compared.
compare_one() {
  local file=$1 earlier=$2 build=$3 work=$4
  local dir
  dir=$(mktemp -d "$work/f.XXXXXX")
  local differs=""
  run() {  # side job args...
    local side=$1 job=$2
    shift 2
    local out="$dir/$side-$job.pdf"
    if timeout 120 "$@" "$out" >/dev/null 2>&1; then echo ok; else echo "failed"; fi >"$dir/$side-$job.rc"
  }
  for side in a b; do
    local b=$earlier
    [ $side = b ] && b=$build
    run $side full "$b/tests/tools/pdroundtrip" "$file" --full
    run $side incr "$b/tests/tools/pdroundtrip" "$file" --incremental
    run $side even "$b/tests/tools/pdpages" "$file" --delete-even --out
    run $side merge "$b/tests/tools/pdpages" "$file" --merge "$file" --out
  done
  for job in full incr even merge; do
    if ! cmp -s "$dir/a-$job.rc" "$dir/b-$job.rc"; then
      differs+=" $job(status)"
    elif [ "$(cat "$dir/a-$job.rc")" = ok ] && ! cmp -s "$dir/a-$job.pdf" "$dir/b-$job.pdf"; then
      differs+=" $job"
    fi
  done
  rm -rf "$dir"
  [ -z "$differs" ] || echo "DIFFERS $file:$differs"
}
export -f compare_one

{
  [ -d "$corpus" ] && find "$corpus" -name '*.pdf' -type f
  find "$docs" -name '*.pdf' -type f
} | sort >"$work/files"
count=$(wc -l <"$work/files")
xargs -P "$jobs" -I{} bash -c 'compare_one "$1" "$2" "$3" "$4"' _ {} "$earlier" "$build" "$work" <"$work/files" |
  tee "$work/differs"
differ=$(grep -c '^DIFFERS' "$work/differs" || true)
echo "compare-saves: $count files, $differ with different saves"
[ "$differ" = 0 ]
