#!/bin/bash
# Lists every item of the real save (when it is there) and of a synthetic
# save with every level file and full inventories and, in the same run,
# extracts the same inner files with StormLib's smpq (which does not even
# decode them); prints both times and their ratio.
# Also times `itemtool items` on each save, one process per save as smpq
# runs, against the same extraction, both saves together and each alone.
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
extract() {
  # shellcheck disable=SC2086 # names without spaces, one word each
  smpq -x -q "$1" ${files[$1]}
}
extract_all() { for save in "${list[@]}"; do extract "$save"; done; }
items_all() { for save in "${list[@]}"; do "$itemtool" items "$save"; done; }
ratio() { local r=$(($1 * 100 / $2)); printf '%d.%02d' $((r / 100)) $((r % 100)); }
best_list=0 best_smpq=0 best_items=0
declare -A save_items save_smpq
for save in "${list[@]}"; do save_items[$save]=0 save_smpq[$save]=0; done
for _ in 1 2 3 4 5; do
  t=$(micros "$tool" list "${list[@]}")
  ((best_list == 0 || t < best_list)) && best_list=$t
  t=$(micros items_all)
  ((best_items == 0 || t < best_items)) && best_items=$t
  rm -rf "$work/out"; mkdir "$work/out"; cd "$work/out"
  t=$(micros extract_all)
  ((best_smpq == 0 || t < best_smpq)) && best_smpq=$t
  # Each save alone: itemtool items, then smpq -x into an empty folder.
  for save in "${list[@]}"; do
    t=$(micros "$itemtool" items "$save")
    ((save_items[$save] == 0 || t < save_items[$save])) && save_items[$save]=$t
    rm -rf "$work/out"/*
    t=$(micros extract "$save")
    ((save_smpq[$save] == 0 || t < save_smpq[$save])) && save_smpq[$save]=$t
  done
  cd "$here"
done
items=$("$tool" list "${list[@]}" | wc -l)
ratio=$((best_list * 100 / best_smpq))
items_ratio=$((best_items * 100 / best_smpq))
printf 'saves: %d, items: %d (best of 5 rounds)\nlist:     %d us\nitemtool items: %d us\nsmpq -x:  %d us\nratio:    %s x smpq (itemtool items: %s x)\n' \
  "${#list[@]}" "$items" "$best_list" "$best_items" "$best_smpq" "$(ratio "$best_list" "$best_smpq")" \
  "$(ratio "$best_items" "$best_smpq")"
slower=0
for save in "${list[@]}"; do
  printf '%s: itemtool items %d us, smpq -x %d us, ratio %s x\n' "$(basename "$save")" \
    "${save_items[$save]}" "${save_smpq[$save]}" "$(ratio "${save_items[$save]}" "${save_smpq[$save]}")"
  ((save_items[$save] <= save_smpq[$save])) || slower=1
done
((ratio <= 100 && items_ratio <= 100 && slower == 0)) || { echo "listing is slower than smpq -x" >&2; exit 1; }
