#!/bin/bash
# The README's pictures in docs/: each front-end showing a unique item, the
# main window with the Details window beside it, and both programs with the
# Save Game window beside the main window in edit mode, on a save of the
# project's own samples written by the test save writer; made by the
# screenshot scripts and cut to what they show. Needs the native (with its
# tests), windows and web builds.
#
# Usage: scripts/docs-screenshots.sh [item-file]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/deps.sh
ensure_packages imagemagick optipng
item=$(realpath "${1:-samples/GladiatorsBane.ITM}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs

bash scripts/screenshots-qt.sh build/native "$work/qt" "$item" >/dev/null
convert "$work/qt/details.png" -trim +repage docs/linux.png
bash scripts/screenshots.sh build/windows "$work/windows" "$item" >/dev/null
convert "$work/windows/details.png" -trim +repage docs/windows.png
mkdir "$work/saves"
build/native/tests/save/write_test_saves "$work/saves" samples/TopazGreatHelmOfTheLion.ITM \
  samples/GladiatorsBane.ITM samples/SapphireRingOfWizardry.ITM \
  samples/StaffOfFirebolt.ITM samples/ShortSword.ITM
bash scripts/screenshots-qt.sh build/native "$work/qt-save" "$work/saves/items.sv" >/dev/null
convert "$work/qt-save/save.png" -trim +repage docs/linux-save.png
bash scripts/screenshots.sh build/windows "$work/windows-save" "$work/saves/items.sv" >/dev/null
convert "$work/windows-save/save.png" -trim +repage docs/windows-save.png
NODE_PATH="$root/build/web/npm/node_modules" node tests/web/screenshots.js "$work/web" "$item" >/dev/null
convert "$work/web/web-desktop-light.png" -crop 1280x900+0+0 +repage docs/web.png
pictures=(docs/linux.png docs/windows.png docs/web.png docs/linux-save.png docs/windows-save.png)
optipng -quiet -o2 "${pictures[@]}"
ls -l "${pictures[@]}"
