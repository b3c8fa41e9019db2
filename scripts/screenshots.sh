#!/bin/bash
# Screenshots of ItemView.exe under Xvfb and Wine: the main window showing a
# sample item, then the About box (F1), the sites list
# (F3) and the Details window (Ctrl+D) over it; or, for a save (.sv), the
# Save Game window with an item of it shown in edit mode.
#
# Usage: scripts/screenshots.sh [windows-build-dir] [output-dir] [item-file|save] [mode]
#   defaults: build/windows, <build>/screenshots, samples/BrutalLongSwordOfGore.ITM, normal
#   mode: normal, dpi144 (the screen at 144 dots per inch) or contrast (the
#   High Contrast Black colours); the prefix's own setting is put back after.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/deps.sh"
ensure_packages "${WINDOWS_PACKAGES[@]}" xdotool imagemagick
build=$(cd "${1:-$root/build/windows}" && pwd)
out=${2:-$build/screenshots}
item=${3:-$root/samples/BrutalLongSwordOfGore.ITM}
mode=${4:-normal}
exe=$build/src/app/ItemView.exe
[[ -x $exe ]] || { echo "screenshots: no $exe; build the ItemView target first" >&2; exit 1; }
[[ -f $item ]] || { echo "screenshots: no item file $item" >&2; exit 1; }
mkdir -p "$out"

display=:$((60 + RANDOM % 30))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program=
saved=$(mktemp -d)
restore=()
cleanup() {
  [[ -n $program ]] && kill "$program" 2>/dev/null || true
  if ((${#restore[@]})); then
    "${restore[@]}" >/dev/null 2>&1 || true
  fi
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$saved"
}
trap cleanup EXIT
export DISPLAY=$display
sleep 1

# Without a window manager Wine draws the title bars and borders itself.
export ITEMVIEW_WINE_BUILD_DIR=$build
"$root/scripts/wine-run" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1

reg() { "$root/scripts/wine-run" reg "$@"; }
case $mode in
  normal) ;;
  dpi144)
    desktop='HKCU\Control Panel\Desktop'
    if old=$(reg query "$desktop" /v LogPixels 2>/dev/null | grep -o '0x[0-9a-fA-F]*'); then
      restore=(reg add "$desktop" /v LogPixels /t REG_DWORD /d $((old)) /f)
    else
      restore=(reg delete "$desktop" /v LogPixels /f)
    fi
    reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
    ;;
  contrast)
    colors='HKCU\Control Panel\Colors'
    reg export "$colors" 'Z:'"${saved//\//\\}"'\colors.reg' /y >/dev/null 2>&1
    restore=(reg import 'Z:'"${saved//\//\\}"'\colors.reg')
    while read -r name value; do
      reg add "$colors" /v "$name" /d "$value" /f >/dev/null 2>&1
    done <<'COLORS'
Background 0 0 0
Window 0 0 0
WindowText 255 255 255
ButtonFace 0 0 0
ButtonText 255 255 255
ButtonShadow 128 128 128
ButtonHilight 255 255 255
ButtonLight 192 192 192
ButtonDkShadow 255 255 255
GrayText 63 242 63
Hilight 26 235 255
HilightText 0 0 0
Menu 0 0 0
MenuText 255 255 255
MenuBar 0 0 0
ActiveTitle 0 0 255
TitleText 255 255 255
InactiveTitle 0 255 0
InactiveTitleText 0 0 0
WindowFrame 255 255 255
InfoWindow 0 0 0
InfoText 255 255 255
AppWorkSpace 0 0 0
COLORS
    ;;
  *) echo "screenshots: mode is normal, dpi144 or contrast, not $mode" >&2; exit 2 ;;
esac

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
take_screenshots "$out" "$item"
