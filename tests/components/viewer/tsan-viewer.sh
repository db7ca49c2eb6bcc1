#!/usr/bin/env bash
# The viewer's tests of its rendering thread under ThreadSanitizer: a build of the source
# tree SOURCE with the project's sanitizer option (clang, whose ThreadSanitizer works
# on this system) into TSAN_BUILD, of those test programs only, then their runs. Reports
# raised inside Qt, which is not built for ThreadSanitizer, are suppressed
# (tests/tsan.supp); any other report fails the test.
set -euo pipefail
source=$1
build=$2
jobs=${JOBS:-4}
CC=clang CXX=clang++ cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPDCORE_SANITIZE=thread \
  -DPDCORE_BENCH=OFF > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
tests=(t_viewer_kxRenderingThreadTest t_viewer_kxRenderSchedulingTest)
cmake --build "$build" --target "${tests[@]}" --parallel "$jobs" > "$build.build.log" 2>&1 ||
  { tail -50 "$build.build.log"; exit 1; }
for test in "${tests[@]}"; do
  TSAN_OPTIONS="suppressions=$source/tests/tsan.supp halt_on_error=1 exitcode=66" QT_QPA_PLATFORM=offscreen \
    "$build/tests/$test"
done
