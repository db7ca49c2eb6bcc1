#!/usr/bin/env bash
# Every glyph outline of a large TrueType font, a Type 1 font and a CID-keyed CFF font:
# the font engine (font units, and scaled copies at 12 pt) against FreeType, in one run
# of bench/font_bench whose repetitions are interleaved at random, so that the load of a
# shared machine falls on both sides alike. Best time of RUNS repetitions each, and the
# ratios engine / FreeType.
#
#   bench/font_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-10}
tool="$build/bench/font_bench"
[ -x "$tool" ] || { echo "font_bench: $tool is not built" >&2; exit 1; }
"$tool" --benchmark_repetitions="$runs" --benchmark_enable_random_interleaving=true \
  --benchmark_format=csv 2>/dev/null | awk -F, '
  # Rows: "name",iterations,real_time,cpu_time,time_unit,...; names BM_<side>/<case>.
  /^"BM_/ {
    name = $1; gsub(/"/, "", name)
    split(name, part, "/"); side = part[1]; sub(/^BM_/, "", side); c = part[2]
    t = $3 + 0
    if (!((side, c) in best) || t < best[side, c]) best[side, c] = t
    cases[c] = 1
  }
  END {
    label[0] = "TrueType DejaVuSans"; label[1] = "Type 1 NimbusRoman"; label[2] = "CID CFF NotoSansCJK"
    printf "%-22s %10s %12s %6s %12s %6s\n", "program (ms, best)", "FreeType", "font units", "ratio", "scaled", "ratio"
    for (c = 0; c <= 2; ++c) {
      if (!(c in cases)) continue
      ft = best["FreeType", c]; u = best["FontEngine", c]; s = best["FontEngineScaled", c]
      printf "%-22s %10.2f %12.2f %5.2fx %12.2f %5.2fx\n", label[c], ft, u, u / ft, s, s / ft
    }
  }'
