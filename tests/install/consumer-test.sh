#!/usr/bin/env bash
# Installs the build folder BUILD into a fresh prefix and builds the programs that
# consumer/programs.txt lists against that prefix alone, once through the CMake package
# and once through pkg-config, and runs each build of each.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A copy of the programs, so that nothing of the source tree is near their build.
cp -r "$here/consumer" "$work/src"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log"
samples="$prefix/share/docforge/samples"
export QT_QPA_PLATFORM=offscreen

cmake -S "$work/src" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF > "$work/configure.log"
cmake --build "$work/cmake" > "$work/build.log" || { cat "$work/build.log"; exit 1; }
source_root=$(cd "$here/../.." && pwd -P)
build_root=$(cd "$build" && pwd -P)
for tree in "$source_root" "$build_root"; do
  if grep -qF "$tree" "$work/cmake/compile_commands.json"; then
    echo "the consumer build reaches into $tree"
    exit 1
  fi
done

# The Designer plug-in goes where Designer looks for plug-ins under the prefix.
find "$prefix" -path '*/qt6/plugins/designer/libpdcompsreg.so' | grep -q . ||
  { echo "the Designer plug-in is not installed under qt6/plugins/designer"; exit 1; }

pc="$prefix/lib/pkgconfig"
[ -d "$pc" ] || pc=$(dirname "$(find "$prefix" -name pdcore.pc | head -1)")
PKG_CONFIG_PATH="$pc" pkg-config --libs docforge | grep -q -- -lpdcore
mkdir "$work/out"
grep -v '^#' "$work/src/programs.txt" | while read -r name _target module; do
  [ -n "$name" ] || continue
  extra=()
  if [ -f "$work/src/$name.ui" ]; then
    # A Designer form: uic writes its header, the plug-in interface comes with Qt's tools.
    mkdir -p "$work/ui-$name"
    /usr/lib/qt6/libexec/uic "$work/src/$name.ui" -o "$work/ui-$name/ui_$name.h"
    extra=(-I"$work/ui-$name" $(pkg-config --cflags Qt6UiPlugin 2>/dev/null || echo -I/usr/include/x86_64-linux-gnu/qt6/QtUiPlugin))
  fi
  # shellcheck disable=SC2046
  g++ -fPIC -o "$work/$name-pc" "$work/src/$name.cpp" "${extra[@]}" $(PKG_CONFIG_PATH="$pc" pkg-config --cflags --libs --static "$module")
  echo "== $name (CMake package)"
  "$work/cmake/$name" "$samples" "$work/out/$name-cmake"
  echo "== $name (pkg-config $module)"
  "$work/$name-pc" "$samples" "$work/out/$name-pc"
done
