#!/bin/bash
# The main job: opens the viewer's window on a bundled sample item. Without
# a display it says so and shows the sample with itemtool instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${NATIVE_PACKAGES[@]}"
sample=${1:-samples/BrutalLongSwordOfGore.ITM}

cmake --preset native >/dev/null
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
  echo "No display here: showing $sample with itemtool instead of the window." >&2
  cmake --build --preset native --target itemtool >/dev/null
  exec build/native/src/app/itemtool show "$sample"
fi
cmake --build --preset native --target itemview >/dev/null
exec build/native/src/app/itemview "$sample"
