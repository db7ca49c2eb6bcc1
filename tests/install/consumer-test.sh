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

# The installed Designer plug-in finds our libraries itself: a program that links nothing
# of ours (as Designer) loads it and saves a form that places its widgets through Qt's
# form builder; a user's program builds that form with uic and gets a viewer.
plugin=$(find "$prefix" -path '*/qt6/plugins/designer/libpdcompsreg.so' | head -1)
uiplugin=$(pkg-config --cflags Qt6UiPlugin 2>/dev/null || echo -I/usr/include/x86_64-linux-gnu/qt6/QtUiPlugin)
# shellcheck disable=SC2046
g++ -fPIC -o "$work/designer-form" "$work/src/designer-form.cpp" $uiplugin $(pkg-config --cflags --libs Qt6Widgets Qt6Designer Qt6Xml)
echo "== designer-form (links nothing of ours)"
# Qt's form writer says much of the properties it leaves out: only shown when it fails.
"$work/designer-form" "$plugin" "$work/out/saved-form.ui" 2> "$work/designer-form.log" ||
  { cat "$work/designer-form.log"; exit 1; }
mkdir -p "$work/ui-saved-form"
/usr/lib/qt6/libexec/uic "$work/out/saved-form.ui" -o "$work/ui-saved-form/ui_saved-form.h"
# shellcheck disable=SC2046
g++ -fPIC -o "$work/saved-form" "$work/src/saved-form.cpp" -I"$work/ui-saved-form" \
  $(PKG_CONFIG_PATH="$pc" pkg-config --cflags --libs --static pdviewer)
echo "== saved-form (the saved form through uic)"
"$work/saved-form" "$samples" "$work/out/saved-form"

# Designer itself, where it runs (Xvfb): it loads the plug-in among its own.
designer=/usr/lib/qt6/bin/designer
if [ -x "$designer" ] && command -v xvfb-run > /dev/null; then
  echo "== designer"
  plugins=$(dirname "$(dirname "$plugin")")
  QT_PLUGIN_PATH="$plugins" QT_DEBUG_PLUGINS=1 QT_QPA_PLATFORM=xcb timeout 25 xvfb-run -a "$designer" \
    > "$work/designer.log" 2>&1 || true
  if grep -q 'libpdcompsreg.so" loaded library' "$work/designer.log"; then
    echo "Designer loaded the plug-in"
  elif grep -q "libpdcompsreg.so" "$work/designer.log"; then
    grep "libpdcompsreg.so" "$work/designer.log"
    echo "Designer does not load the plug-in"
    exit 1
  else
    echo "Designer did not start far enough to load plug-ins; its log ends:"
    tail -5 "$work/designer.log"
    [ "${CI:-}" != true ] || exit 1
  fi
fi

# The installed engine loads the text services from its own folder, never from the build
# tree it was built in: without the installed library it has none.
cp "$here/../tools/pdtextload.cpp" "$work/src/"
# shellcheck disable=SC2046
g++ -fPIC -o "$work/pdtextload" "$work/src/pdtextload.cpp" $(PKG_CONFIG_PATH="$pc" pkg-config --cflags --libs pdcore)
echo "== text services"
loaded=$("$work/pdtextload")
echo "$loaded"
real_prefix=$(cd "$prefix" && pwd -P)
case "$(readlink -f "${loaded#text services: }")" in
  "$real_prefix"/*) ;;
  *) echo "the text services do not come from the installation"; exit 1 ;;
esac
mkdir "$work/away"
find "$prefix" -name 'libpdcore-text.so*' -exec mv {} "$work/away/" \;
if "$work/pdtextload"; then
  echo "without the installed text services library, another one was loaded"
  exit 1
fi
