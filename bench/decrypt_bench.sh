#!/usr/bin/env bash
# Decrypt-and-save of a large encrypted file: the engine (pdroundtrip: open with the
# password, read every object and stream, save in full, encrypted again as the engine
# saves documents opened encrypted) against qpdf in the same run, both decrypting only
# (qpdf --decrypt) and keeping the encryption (qpdf --password), which is the same work.
#
#   bench/decrypt_bench.sh BUILD_DIR [WORK_DIR] [ROUNDS]
#
# The input is built from a freely licensed manual that Debian ships, repeated to a few
# thousand pages, then encrypted by qpdf with AES-128 and with RC4-128.
set -euo pipefail
build=${1:?usage: decrypt_bench.sh BUILD_DIR [WORK_DIR] [ROUNDS]}
work=${2:-$(mktemp -d)}
rounds=${3:-3}
driver="$build/tests/tools/pdroundtrip"
[ -x "$driver" ] || { echo "no $driver: build the pdroundtrip target" >&2; exit 1; }
command -v qpdf >/dev/null || { echo "qpdf is not installed" >&2; exit 1; }
mkdir -p "$work"

src=""
for d in /usr/share/doc/valgrind/valgrind_manual.pdf.gz /usr/share/doc/nettle-dev/nettle.pdf.gz; do
  [ -f "$d" ] && { src=$d; break; }
done
[ -n "$src" ] || { echo "no source manual found" >&2; exit 1; }
gzip -dc "$src" >"$work/base.pdf"
# Ten copies of the manual in one file.
qpdf --empty --pages "$work/base.pdf" "$work/base.pdf" "$work/base.pdf" "$work/base.pdf" "$work/base.pdf" \
  "$work/base.pdf" "$work/base.pdf" "$work/base.pdf" "$work/base.pdf" "$work/base.pdf" -- "$work/big.pdf"

best() {  # best wall time in seconds of $rounds runs of the command
  local t best=""
  for _ in $(seq "$rounds"); do
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    end=$(date +%s.%N)
    t=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || (($(echo "$t < $best" | bc -l))); then best=$t; fi
  done
  echo "$best"
}

printf '%-10s %10s %12s %12s %12s %8s %8s\n' method bytes engine qpdf-decrypt qpdf-keep ratio-d ratio-k
for method in aes rc4; do
  aes=y
  [ "$method" = rc4 ] && aes=n
  enc="$work/big-$method.pdf"
  qpdf --allow-weak-crypto --encrypt user owner 128 --use-aes=$aes -- "$work/big.pdf" "$enc"
  te=$(best "$driver" "$enc" --password user --decode --full "$work/out-engine.pdf")
  td=$(best qpdf --password=user --decrypt "$enc" "$work/out-qpdf-d.pdf")
  tk=$(best qpdf --allow-weak-crypto --password=user "$enc" "$work/out-qpdf-k.pdf")
  qpdf --password=user --check "$work/out-engine.pdf" >/dev/null
  printf '%-10s %10s %12.3f %12.3f %12.3f %8.2f %8.2f\n' "$method" "$(stat -c %s "$enc")" "$te" "$td" "$tk" \
    "$(echo "$te / $td" | bc -l)" "$(echo "$te / $tk" | bc -l)"
done
