#!/usr/bin/env bash
# The viewer's background-rendering tests under ThreadSanitizer: a build of the source
# tree SOURCE with the project's sanitizer option (clang, whose ThreadSanitizer works
# on this system) into TSAN_BUILD, of that one test program only, then its run. Reports
# raised inside Qt, which is not built for ThreadSanitizer, are suppressed
# (tests/tsan.supp); any other report fails the test.
set -euo pipefail
source=$1
build=$2
jobs=${JOBS:-4}
CC=clang CXX=clang++ cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPDCORE_SANITIZE=thread \
  -DPDCORE_BENCH=OFF > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
cmake --build "$build" --target t_viewer_kxRenderingThreadTest --parallel "$jobs" > "$build.build.log" 2>&1 ||
  { tail -50 "$build.build.log"; exit 1; }
TSAN_OPTIONS="suppressions=$source/tests/tsan.supp halt_on_error=1 exitcode=66" QT_QPA_PLATFORM=offscreen \
  "$build/tests/t_viewer_kxRenderingThreadTest"
