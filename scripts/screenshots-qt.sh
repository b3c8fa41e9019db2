#!/bin/bash
# Screenshots of the Linux program (itemview, Qt) under Xvfb with a small
# window manager: the main window showing a sample item, then the About box
# (F1), the sites list (F3) and the Details window (Ctrl+D) over it. The
# program runs with a private home folder, so its registration with the
# desktop stays out of the real one.
#
# Usage: scripts/screenshots-qt.sh [build-dir] [output-dir] [item-file]
#   defaults: build/native, <build>/screenshots-qt, samples/BrutalLongSwordOfGore.ITM
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"
ensure_packages xvfb xauth xdotool imagemagick openbox
build=$(cd "${1:-$root/build/native}" && pwd)
out=${2:-$build/screenshots-qt}
item=${3:-$root/samples/BrutalLongSwordOfGore.ITM}
exe=$build/src/app/itemview
[[ -x $exe ]] || { echo "screenshots-qt: no $exe; build the itemview target first" >&2; exit 1; }
[[ -f $item ]] || { echo "screenshots-qt: no item file $item" >&2; exit 1; }
mkdir -p "$out"

home=$(mktemp -d)
display=:$((60 + RANDOM % 30))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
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
take_screenshots "$out"
