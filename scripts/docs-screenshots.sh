#!/bin/bash
# The README's pictures in docs/: each front-end showing a unique item, the
# main window with the Details window beside it, made by the screenshot
# scripts and cut to what they show. Needs the native, windows and web builds.
#
# Usage: scripts/docs-screenshots.sh [item-file]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
item=$(realpath "${1:-samples/GladiatorsBane.ITM}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs

bash scripts/screenshots-qt.sh build/native "$work/qt" "$item" >/dev/null
convert "$work/qt/details.png" -trim +repage docs/linux.png
bash scripts/screenshots.sh build/windows "$work/windows" "$item" >/dev/null
convert "$work/windows/details.png" -trim +repage docs/windows.png
NODE_PATH="$root/build/web/npm/node_modules" node tests/web/screenshots.js "$work/web" "$item" >/dev/null
convert "$work/web/web-desktop-light.png" -crop 1280x900+0+0 +repage docs/web.png
ls -l docs/linux.png docs/windows.png docs/web.png
