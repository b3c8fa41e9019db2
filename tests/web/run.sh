#!/bin/bash
# The web page's tests in Debian's Chromium: builds the page and itemtool
# (the reference), installs puppeteer-core into the build (never a browser),
# and runs tests/web/page_test.js.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/deps.sh
ensure_packages "${WEB_PACKAGES[@]}"
bash scripts/web.sh
[[ -x build/native/src/app/itemtool && -x build/native/tests/save/write_test_saves ]] || {
  cmake --preset native >/dev/null
  cmake --build --preset native --target itemtool write_test_saves >/dev/null
}
install_puppeteer
NODE_PATH="$PWD/build/web/npm/node_modules" timeout 600 node tests/web/page_test.js
