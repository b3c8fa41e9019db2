#!/bin/bash
# Lists every item of the real save (when it is there) and of a synthetic
# save with every level file and full inventories and, in the same run,
# extracts the same inner files with StormLib's smpq (which does not even
# decode them); prints both times and their ratio.
# Also times `itemtool items` on each save, one process per save as smpq
# runs, against the same extraction.
# Usage: bench/list_vs_smpq.sh [path/to/save_bench] [saves folder] [path/to/itemtool]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$here/build/native/bench/save_bench}
saves=${2:-$here/../shared/saves}
itemtool=${3:-$here/build/native/src/app/itemtool}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" make "$work/synthetic.sv"
list=("$work/synthetic.sv")
if [[ -f $saves/spawn_0.sv ]]; then
  list+=("$saves/spawn_0.sv")
else
  echo "no real save in $saves: the synthetic save only" >&2
fi

# Wall time of a command in microseconds.
micros() { local s=${EPOCHREALTIME/./}; "$@" >/dev/null; echo $((${EPOCHREALTIME/./} - s)); }
# The inner files listing reads, per save, worked out before timing.
declare -A files
for save in "${list[@]}"; do files[$save]=$("$tool" files "$save" | tr '\n' ' '); done
extract_all() {
  for save in "${list[@]}"; do
    # shellcheck disable=SC2086 # names without spaces, one word each
    smpq -x -q "$save" ${files[$save]}
  done
}
items_all() { for save in "${list[@]}"; do "$itemtool" items "$save"; done; }
best_list=0 best_smpq=0 best_items=0
for round in 1 2 3 4 5; do
  t=$(micros "$tool" list "${list[@]}")
  ((best_list == 0 || t < best_list)) && best_list=$t
  t=$(micros items_all)
  ((best_items == 0 || t < best_items)) && best_items=$t
  rm -rf "$work/out"; mkdir "$work/out"; cd "$work/out"
  t=$(micros extract_all)
  cd "$here"
  ((best_smpq == 0 || t < best_smpq)) && best_smpq=$t
done
items=$("$tool" list "${list[@]}" | wc -l)
ratio=$((best_list * 100 / best_smpq))
items_ratio=$((best_items * 100 / best_smpq))
printf 'saves: %d, items: %d (best of 5 rounds)\nlist:     %d us\nitemtool items: %d us\nsmpq -x:  %d us\nratio:    %d.%02d x smpq (itemtool items: %d.%02d x)\n' \
  "${#list[@]}" "$items" "$best_list" "$best_items" "$best_smpq" $((ratio / 100)) $((ratio % 100)) \
  $((items_ratio / 100)) $((items_ratio % 100))
((ratio <= 100 && items_ratio <= 100)) || { echo "listing is slower than smpq -x" >&2; exit 1; }
