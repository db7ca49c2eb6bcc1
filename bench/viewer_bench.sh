#!/usr/bin/env bash
# The viewer against QPdfView on a 1,000-page file made by qpdf from the bundled sample
# (two pages, repeated): time to the first page and the worst event-loop block while
# scrolling through it, side by side in one run, on Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pages=()
for _ in $(seq 500); do pages+=(samples/sample.pdf); done
qpdf --empty --pages "${pages[@]}" -- "$work/thousand.pdf"
xvfb-run --auto-servernum --server-args="-screen 0 1280x1100x24" env QT_QPA_PLATFORM=xcb \
  DBUS_SESSION_BUS_ADDRESS=disabled: "$BUILD_DIR/bench/viewer/viewer_bench" "$work/thousand.pdf" "$@"
