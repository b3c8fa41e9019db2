#!/bin/bash
# Screenshots of the Linux program (itemview, Qt) under Xvfb with a small
# window manager: the main window showing a sample item, then the About box
# (F1), the sites list (F3) and the Details window (Ctrl+D) over it; or, for
# a save (.sv), the Save Game window with an item of it shown in edit mode. The
# program runs with a private home folder, so its registration with the
# desktop stays out of the real one.
#
# Usage: scripts/screenshots-qt.sh [build-dir] [output-dir] [item-file|save] [mode]
#   defaults: build/native, <build>/screenshots-qt, samples/BrutalLongSwordOfGore.ITM, normal
#   mode: normal, scale2 (QT_SCALE_FACTOR=2 on a larger screen) or dark (a
#   desktop with a dark colour scheme: KDE's Breeze Dark colours, which Qt reads
#   from kdeglobals)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"
ensure_packages xvfb xauth xdotool imagemagick openbox
build=$(cd "${1:-$root/build/native}" && pwd)
out=${2:-$build/screenshots-qt}
item=${3:-$root/samples/BrutalLongSwordOfGore.ITM}
mode=${4:-normal}
exe=$build/src/app/itemview
[[ -x $exe ]] || { echo "screenshots-qt: no $exe; build the itemview target first" >&2; exit 1; }
[[ -f $item ]] || { echo "screenshots-qt: no item file $item" >&2; exit 1; }
mkdir -p "$out"

home=$(mktemp -d)
screen=1280x1024x24
case $mode in
  normal) ;;
  scale2)
    screen=2560x2048x24
    export QT_SCALE_FACTOR=2
    ;;
  dark)
    mkdir -p "$home/.config"
    cat >"$home/.config/kdeglobals" <<'COLORS'
[Colors:Window]
BackgroundNormal=49,54,59
BackgroundAlternate=44,49,54
ForegroundNormal=252,252,252
ForegroundInactive=161,169,177
[Colors:View]
BackgroundNormal=35,38,41
BackgroundAlternate=44,49,54
ForegroundNormal=252,252,252
ForegroundInactive=161,169,177
ForegroundLink=29,153,243
ForegroundVisited=155,89,182
[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
ForegroundInactive=161,169,177
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
[Colors:Tooltip]
BackgroundNormal=49,54,59
ForegroundNormal=252,252,252
COLORS
    export XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5
    ;;
  *) echo "screenshots-qt: mode is normal, scale2 or dark, not $mode" >&2; exit 2 ;;
esac
display=:$((60 + RANDOM % 30))
Xvfb "$display" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm= program=
cleanup() {
  [[ -n $program ]] && kill "$program" 2>/dev/null || true
  [[ -n $wm ]] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
export DISPLAY=$display HOME=$home XDG_RUNTIME_DIR=$home
unset XDG_DATA_HOME XDG_CONFIG_HOME QT_QPA_PLATFORM
sleep 1
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

"$exe" "$item" >/dev/null 2>&1 &
program=$!

# The shortcut keys belong to the main window: activate it before each key.
press() {
  xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
  sleep 0.3
  xdotool key "$1"
}

source "$root/scripts/screenshot-steps.sh"
take_screenshots "$out" "$item"
