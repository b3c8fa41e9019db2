#!/bin/bash
# The files players download, built from scratch into dist/ with their
# SHA-256 sums in dist/SHA256SUMS:
#   ItemView.exe                 Windows: one self-contained program
#   itemview_VERSION_amd64.deb   Debian and Ubuntu: the Linux program and itemtool
#   index.html                   any current browser: the web page, one file
# Only what players get is built, in build folders of its own (no tests, no
# benchmarks), and only the packages that needs are installed. Each step is
# announced, and the time it all took is said at the end. The release
# workflow (.github/workflows/release.yml) runs this script on a version tag.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/deps.sh
step() { printf '[%d:%02d] %s\n' $((SECONDS / 60)) $((SECONDS % 60)) "$*"; }

step "Checking the packages the build needs"
mapfile -t needed < <(printf '%s\n' "${DIST_NATIVE_PACKAGES[@]}" "${DIST_WINDOWS_PACKAGES[@]}" \
  "${DIST_WEB_PACKAGES[@]}" | sort -u)
ensure_packages "${needed[@]}"
players=(-DITEMVIEW_BUILD_TESTS=OFF -DITEMVIEW_BUILD_BENCH=OFF)
package=$(mktemp -d)
trap 'rm -rf "$package"' EXIT
# A failed step shows what it printed.
quietly() { "$@" >"$package/step.log" 2>&1 || { cat "$package/step.log" >&2; exit 1; }; }

step "Building ItemView.exe (Windows)"
quietly cmake --preset windows -B build/dist-windows "${players[@]}"
quietly cmake --build build/dist-windows --target ItemView
step "Building itemview and itemtool (Linux) and their .deb"
quietly cmake --preset native -B build/dist-native "${players[@]}"
quietly cmake --build build/dist-native
quietly cpack --config build/dist-native/CPackConfig.cmake -G DEB -B "$package"
step "Building the web page (index.html)"
# Emscripten's tools need Debian's JavaScript modules (acorn) also when
# another Node.js comes first on the PATH.
quietly env NODE_PATH=/usr/share/nodejs cmake --preset web -B build/dist-web
quietly env NODE_PATH=/usr/share/nodejs cmake --build build/dist-web

rm -rf dist
mkdir dist
cp build/dist-windows/src/app/ItemView.exe "$package"/itemview_*_amd64.deb build/dist-web/index.html dist/
(cd dist && sha256sum -- * >SHA256SUMS)
step "Done: the files and their sums are in dist/"
cat dist/SHA256SUMS
echo "Took $((SECONDS / 60)) min $((SECONDS % 60)) s."
