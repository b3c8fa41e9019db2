#!/bin/bash
# How long itemview takes, with an item, until its window is on the screen,
# against the least Qt Widgets window (bench/empty_qt_window.cpp), built in
# the same build folder. Both run alternately, warm, under one Xvfb with
# openbox; prints each median and the median of the per-pair ratios, and
# how long "itemview /SETUP" (the registration every start checks) takes.
# The time to a window is taken by bench/first_window.c, which waits on the
# X server's map events instead of polling.
# Usage: bench/qt_start_vs_empty.sh [build/native] [pairs]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/scripts/deps.sh"
ensure_packages "${NATIVE_PACKAGES[@]}" xvfb xauth xdotool openbox libx11-dev
# A desktop session has a session bus; without one, Qt spends its start
# trying to launch one. Both programs run on one private bus.
[[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] || exec dbus-run-session -- bash "$0" "$@"
build=$(cd "${1:-$here/build/native}" && pwd)
pairs=${2:-21}
item_view=$build/src/app/itemview
empty=$build/bench/empty_qt_window
[[ -x $item_view && -x $empty ]] ||
  { echo "build the native preset first (targets itemview and empty_qt_window)" >&2; exit 1; }
item=$here/samples/BrutalLongSwordOfGore.ITM
title=$("$build/src/app/itemtool" show "$item" | head -n1)

work=$(mktemp -d)
cleanup() {
  [[ -n ${wm:-} ]] && kill "$wm" 2>/dev/null || true
  [[ -n ${xvfb:-} ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

gcc -O2 -o "$work/first_window" "$here/bench/first_window.c" -lX11

# A private home: the registration of every start goes there.
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

# One display and one window manager for every run.
source "$here/scripts/display.sh"
start_display

now_us() { echo "${EPOCHREALTIME/./}"; }

# Milliseconds (with tenths) from the start of a program until its window
# named $1 is mapped; the program is then ended.
shown_after() { "$work/first_window" "$@"; }

# Milliseconds until a program ends.
ended_after() {
  local start end
  start=$(now_us)
  "$@" >/dev/null 2>&1
  end=$(now_us)
  awk -v t=$((end - start)) 'BEGIN { printf "%.1f\n", t / 1000 }'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Warm-up: the libraries in the page cache, the font cache, and the
# registration that the first start writes.
for _ in 1 2; do
  shown_after "Empty Window" "$empty" >/dev/null
  shown_after "$title" "$item_view" "$item" >/dev/null
done

: >"$work/times"
for ((i = 0; i < pairs; i++)); do
  e=$(shown_after "Empty Window" "$empty")
  v=$(shown_after "$title" "$item_view" "$item")
  s=$(ended_after "$item_view" /SETUP)
  echo "$e $v $s" >>"$work/times"
done
empty_median=$(cut -d' ' -f1 "$work/times" | median)
item_median=$(cut -d' ' -f2 "$work/times" | median)
setup_median=$(cut -d' ' -f3 "$work/times" | median)
ratio=$(awk '{ printf "%.4f\n", $2 / $1 }' "$work/times" | median)
setup_ratio=$(awk '{ printf "%.4f\n", $3 / $1 }' "$work/times" | median)
printf 'pairs:             %d (alternating, warm)\nempty Qt window:   %s ms (median)\nitemview + item:   %s ms (median)\nitemview /SETUP:   %s ms (median, start to end, no window: %.2f x the empty window)\nratio:             %.2f x the empty window (median of the pairs)\n' \
  "$pairs" "$empty_median" "$item_median" "$setup_median" "$setup_ratio" "$ratio"
