#!/bin/bash
# How long ItemView.exe takes under Wine until its window shows, against the
# least window program with the same manifest (common controls 6,
# per-monitor DPI awareness), built here with mingw from bench/empty_window.c.
# Both run alternately, warm, under one Xvfb with openbox and one Wine
# server; prints each median and the median of the per-pair ratios. Each
# time ends at the X server's map event of the window (bench/first_window.c):
# no polling takes processor time from the program measured.
# Usage: bench/start_vs_empty.sh [build/windows] [pairs]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/deps.sh"
ensure_packages "${WINDOWS_PACKAGES[@]}" xdotool openbox gcc libx11-dev
build=$(cd "${1:-$here/build/windows}" && pwd)
pairs=${2:-15}
item_view=$build/src/app/ItemView.exe
manifest=$build/src/ui/win32/itemview.manifest
[[ -f $item_view && -f $manifest ]] || { echo "build the windows preset first" >&2; exit 1; }

work=$(mktemp -d)
cleanup() {
  wineserver -k 2>/dev/null || true
  [[ -n ${wm:-} ]] && kill "$wm" 2>/dev/null || true
  [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The reference, with ItemView.exe's manifest as its resource 1.
printf '#include <winuser.h>\n1 RT_MANIFEST "%s"\n' "$manifest" >"$work/empty.rc"
x86_64-w64-mingw32-windres "$work/empty.rc" -O coff -o "$work/empty.res"
x86_64-w64-mingw32-gcc -O2 -municode -mwindows -s -o "$work/EmptyWindow.exe" \
  "$here/bench/empty_window.c" "$work/empty.res"
cp "$item_view" "$work/ItemView.exe"
gcc -O2 -o "$work/first_window" "$here/bench/first_window.c" -lX11

# One display and one window manager for every run.
source "$here/scripts/display.sh"
start_display

export ITEMVIEW_WINE_BUILD_DIR=$build
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all
wine_run=$here/scripts/wine-run
"$wine_run" wineboot >/dev/null 2>&1
wineserver -p || true

# Milliseconds from the start of the program until its window named $2 is
# mapped; the program is then ended.
shown_after() {
  "$work/first_window" "$2" "$wine_run" "$1"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Warm-up: the Wine server, the libraries in the page cache, and the
# registration that every start of ItemView.exe checks.
shown_after "$work/EmptyWindow.exe" "Empty Window" >/dev/null
shown_after "$work/ItemView.exe" "Quib's Item Viewer" >/dev/null

: >"$work/times"
for ((i = 0; i < pairs; i++)); do
  empty=$(shown_after "$work/EmptyWindow.exe" "Empty Window")
  item=$(shown_after "$work/ItemView.exe" "Quib's Item Viewer")
  echo "$empty $item" >>"$work/times"
done
empty_median=$(cut -d' ' -f1 "$work/times" | median)
item_median=$(cut -d' ' -f2 "$work/times" | median)
ratio=$(awk '{ printf "%.4f\n", $2 / $1 }' "$work/times" | median)
printf 'pairs:            %d (alternating, warm)\nempty window:     %s ms (median)\nItemView.exe:     %s ms (median)\nratio:            %.2f x the empty window (median of the pairs)\n' \
  "$pairs" "$empty_median" "$item_median" "$ratio"
