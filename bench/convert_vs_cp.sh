#!/bin/bash
# Converts 10,000 DIE files to ITM with one itemtool call and, in the same
# run, copies the same files with cp followed by sync -f (the copy made as
# durable as the batch convert makes its outputs); prints both times and
# their ratio.
# Usage: bench/convert_vs_cp.sh [path/to/itemtool] [count]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tool=$(realpath "${1:-$here/build/native/src/app/itemtool}")
count=${2:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The inputs, made by a few processes: the sample repeated, then split.
sample=$here/samples/BrutalLongSwordOfGore.DIE
mkdir "$work/in"
cd "$work/in"
for ((i = 0; i < count; i++)); do echo "$sample"; done | xargs cat >"$work/all"
split -b "$(stat -c %s "$sample")" -a 6 -d --additional-suffix=.DIE "$work/all" Item
rm "$work/all"

# Wall time of a command in microseconds.
micros() { local s=${EPOCHREALTIME/./}; "$@"; echo $((${EPOCHREALTIME/./} - s)); }
best_convert=0 best_cp=0
for round in 1 2 3; do
  rm -rf "$work/itm" "$work/cp"; mkdir "$work/cp"; sync
  t=$(micros "$tool" convert --to itm --out-dir "$work/itm" -- *.DIE)
  ((best_convert == 0 || t < best_convert)) && best_convert=$t
  t=$(micros sh -c 'cp -t "$1" -- *.DIE && sync -f "$1"' sh "$work/cp")
  ((best_cp == 0 || t < best_cp)) && best_cp=$t
done
[[ $(ls "$work/itm" | wc -l) -eq $count ]] || { echo "itemtool wrote $(ls "$work/itm" | wc -l) files" >&2; exit 1; }
ratio=$((best_convert * 100 / best_cp))
printf 'files: %d (best of 3 rounds)\nitemtool convert: %d ms\ncp + sync -f:     %d ms\nratio:            %d.%02d x cp + sync -f\n' \
  "$count" $((best_convert / 1000)) $((best_cp / 1000)) $((ratio / 100)) $((ratio % 100))
