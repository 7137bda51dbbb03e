#!/bin/sh
# install-test.sh BUILD_DIR: installs the build into a temporary prefix, checks that the program, its desktop
# entry and its icons are where a Linux desktop looks for them, and runs the installed program from another
# working directory: a few headless battle frames, and a drawn frame whose text needs the font.
set -eu
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/quellfort share/applications/quellfort.desktop \
         share/icons/hicolor/16x16/apps/quellfort.png share/icons/hicolor/48x48/apps/quellfort.png \
         share/icons/hicolor/256x256/apps/quellfort.png; do
  test -f "$prefix/$f" || { echo "install-test: $f is not installed"; exit 1; }
done
test -x "$prefix/bin/quellfort"
desktop="$prefix/share/applications/quellfort.desktop"
grep -qx 'Exec=quellfort' "$desktop" && grep -qx 'Icon=quellfort' "$desktop" && grep -qx 'Type=Application' "$desktop" ||
  { echo "install-test: the desktop entry does not start quellfort with its icon"; exit 1; }
if command -v desktop-file-validate >/dev/null 2>&1; then desktop-file-validate "$desktop"; fi
for size in 16 48 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/quellfort.png"
  sig=$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')
  test "$sig" = 89504e470d0a1a0a || { echo "install-test: $icon is no PNG"; exit 1; }
  # The PNG's own width, bytes 17-20 of its header.
  width=$(od -An -tu1 -j16 -N4 "$icon" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  test "$width" -eq "$size" || { echo "install-test: $icon is $width pixels wide"; exit 1; }
done

mkdir "$prefix/elsewhere" && cd "$prefix/elsewhere"
"$prefix/bin/quellfort" --headless --stage basic:1 --frames 30 --data-dir "$prefix/data" >out 2>err ||
  { cat err; exit 1; }
grep -q '"frames":30' out || { echo "install-test: no summary of 30 frames"; cat out err; exit 1; }
SDL_VIDEODRIVER=offscreen "$prefix/bin/quellfort" --screenshot shot.png --size 320x180 --at 1 \
  --data-dir "$prefix/data" >/dev/null 2>err || { cat err; exit 1; }
if grep -q "could not be read" err; then echo "install-test: the installed program finds no font"; cat err; exit 1; fi
test -s shot.png
echo "install-test: installed into $prefix and ran from $(pwd)"
