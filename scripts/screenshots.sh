#!/bin/bash
# Screenshots of ItemView.exe under Xvfb and Wine: the main window showing a
# sample item, then the About box (F1), the sites list
# (F3) and the Details window (Ctrl+D) over it.
#
# Usage: scripts/screenshots.sh [windows-build-dir] [output-dir] [item-file]
#   defaults: build/windows, <build>/screenshots, samples/BrutalLongSwordOfGore.ITM
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"
ensure_packages "${WINDOWS_PACKAGES[@]}" xdotool imagemagick
build=$(cd "${1:-$root/build/windows}" && pwd)
out=${2:-$build/screenshots}
item=${3:-$root/samples/BrutalLongSwordOfGore.ITM}
exe=$build/src/app/ItemView.exe
[[ -x $exe ]] || { echo "screenshots: no $exe; build the ItemView target first" >&2; exit 1; }
[[ -f $item ]] || { echo "screenshots: no item file $item" >&2; exit 1; }
mkdir -p "$out"

display=:$((60 + RANDOM % 30))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program=
cleanup() {
  [[ -n $program ]] && kill "$program" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=$display
sleep 1

# Without a window manager Wine draws the title bars and borders itself.
export ITEMVIEW_WINE_BUILD_DIR=$build
"$root/scripts/wine-run" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1

# The item goes in as Windows sees it: a drive letter path.
"$root/scripts/wine-run" "$exe" "Z:${item//\//\\}" >/dev/null 2>&1 &
program=$!

# The shortcut keys belong to the main window: activate it by its title
# bar before each key.
press() {
  xdotool mousemove --window "$main" 300 8 click 1
  sleep 0.5
  xdotool key "$1"
}

source "$root/scripts/screenshot-steps.sh"
take_screenshots "$out"
