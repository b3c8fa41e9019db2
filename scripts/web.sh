#!/bin/bash
# Builds the web page: one self-contained file, build/web/index.html, that
# works opened straight from disk. Prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${DIST_WEB_PACKAGES[@]}"
# Emscripten's tools need Debian's JavaScript modules (acorn) also when
# another Node.js comes first on the PATH.
export NODE_PATH=/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null
echo "$PWD/build/web/index.html"
