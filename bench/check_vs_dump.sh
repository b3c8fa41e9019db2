#!/bin/bash
# Checks 10,000 item files with one itemtool call and, in the same run, dumps
# the same files with "itemtool dump --json" (one call for all, through
# xargs, as dump reads one file a call); prints both times and their ratio.
# Usage: bench/check_vs_dump.sh [path/to/itemtool] [count]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tool=$(realpath "${1:-$here/build/native/src/app/itemtool}")
count=${2:-10000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The inputs: a legitimate item repeated, then split.
sample=$here/samples/ShortSword.DIE
mkdir "$work/in"
cd "$work/in"
for ((i = 0; i < count; i++)); do echo "$sample"; done | xargs cat >"$work/all"
split -b "$(stat -c %s "$sample")" -a 6 -d --additional-suffix=.DIE "$work/all" Item
rm "$work/all"

micros() { local s=${EPOCHREALTIME/./}; "$@" >/dev/null; echo $((${EPOCHREALTIME/./} - s)); }
best_check=0 best_dump=0
for round in 1 2 3; do
  t=$(micros "$tool" check -- *.DIE)
  ((best_check == 0 || t < best_check)) && best_check=$t
  t=$(micros sh -c 'ls | xargs -n 1 "$1" dump --json' sh "$tool")
  ((best_dump == 0 || t < best_dump)) && best_dump=$t
done
ratio=$((best_check * 100 / best_dump))
printf 'files: %d (best of 3 rounds)\nitemtool check:       %d ms\nitemtool dump --json: %d ms\nratio:                %d.%02d x dump --json\n' \
  "$count" $((best_check / 1000)) $((best_dump / 1000)) $((ratio / 100)) $((ratio % 100))
