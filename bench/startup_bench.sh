#!/usr/bin/env bash
# Start-up: a loop of 200 processes (or COUNT) that each load a tiny file and walk it
# (pdroundtrip, no save), against the same loop of `mutool info`; best of RUNS loops.
# Prints both times, their ratio, and the shared libraries the engine's tool loads.
#
#   bench/startup_bench.sh [BUILD_DIR] [COUNT] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
count=${2:-200}
runs=${3:-3}
ours="$build/tests/tools/pdroundtrip"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source bench/bench_lib.sh
require startup_bench "$ours" mutool
cp samples/sample.pdf "$work/tiny.pdf"
loop() { for ((k = 0; k < count; k++)); do "$@" >/dev/null 2>&1; done; }
ours_loop() { loop "$ours" "$work/tiny.pdf"; }
mupdf_loop() { loop mutool info "$work/tiny.pdf"; }
export -f loop ours_loop mupdf_loop
export ours work count
read -r ot _ < <(measure bash -c ours_loop)
read -r mt _ < <(measure bash -c mupdf_loop)
echo "start-up, $count processes: ours $ot s, mutool info $mt s, ratio $(ratio "$ot" "$mt")"
echo "shared libraries loaded by pdroundtrip: $(LD_DEBUG=files "$ours" "$work/tiny.pdf" 2>&1 >/dev/null |
  grep -c 'calling init:')"
LD_DEBUG=files "$ours" "$work/tiny.pdf" 2>&1 >/dev/null | grep 'calling init:' | sed 's/.*calling init: //' |
  xargs -n1 basename | tr '\n' ' '
echo
