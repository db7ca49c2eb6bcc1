#!/usr/bin/env bash
# Installs the build folder BUILD into a fresh prefix, builds the consumer program against
# it twice (through the CMake package and through pkg-config) and runs both.
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")" && pwd)/consumer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
cmake -S "$source" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" > "$work/configure.log"
cmake --build "$work/cmake" > "$work/build.log"
"$work/cmake/consumer" "$work/a.pdf"
pc="$work/prefix/lib/pkgconfig"
[ -d "$pc" ] || pc=$(dirname "$(find "$work/prefix" -name docforge.pc | head -1)")
# shellcheck disable=SC2046
g++ -o "$work/consumer-pc" "$source/main.cpp" $(PKG_CONFIG_PATH="$pc" pkg-config --cflags --libs --static docforge)
"$work/consumer-pc" "$work/b.pdf"
