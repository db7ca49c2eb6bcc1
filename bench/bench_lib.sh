# Shared by the comparison scripts: sourced after they set $runs and $work.

have_time=0
[ -x /usr/bin/time ] && have_time=1

# Runs a command RUNS times; prints the best wall time (s) and the peak memory (KB) of
# that run.
measure() {
  local best_t="" best_m=""
  for ((i = 0; i < runs; i++)); do
    local t m
    if [ $have_time = 1 ]; then
      /usr/bin/time -f "%e %M" -o "$work/time.txt" "$@" >/dev/null 2>"$work/err.txt" ||
        { cat "$work/err.txt" >&2; return 1; }
      read -r t m <"$work/time.txt"
    else
      local s e
      s=$(date +%s.%N); "$@" >/dev/null 2>"$work/err.txt"; e=$(date +%s.%N)
      t=$(echo "$e - $s" | bc); m=0
    fi
    if [ -z "$best_t" ] || [ "$(echo "$t < $best_t" | bc)" = 1 ]; then best_t=$t; best_m=$m; fi
  done
  echo "$best_t $best_m"
}

ratio() { [ "$(echo "$2 == 0" | bc)" = 1 ] && echo "n/a" || echo "scale=2; $1 / $2" | bc; }

# require NAME PROGRAM TOOL...: stops the script NAME unless PROGRAM is built and every
# TOOL is installed.
require() {
  local name=$1 program=$2
  shift 2
  [ -x "$program" ] || { echo "$name: $program is not built" >&2; exit 1; }
  for t in "$@"; do
    command -v "$t" >/dev/null || { echo "$name: $t is not installed" >&2; exit 1; }
  done
}
