#!/bin/bash
# The main job: shows a bundled sample item.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${NATIVE_PACKAGES[@]}"
sample=${1:-samples/BrutalLongSwordOfGore.ITM}

cmake --preset native >/dev/null
cmake --build --preset native --target itemtool >/dev/null
build/native/src/app/itemtool show "$sample"
