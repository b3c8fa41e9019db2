#!/bin/bash
# The files players download, built from scratch into dist/ with their
# SHA-256 sums in dist/SHA256SUMS:
#   ItemView.exe                 Windows: one self-contained program
#   itemview_VERSION_amd64.deb   Debian and Ubuntu: the Linux program and itemtool
#   index.html                   any current browser: the web page, one file
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
source scripts/deps.sh
ensure_packages "${NATIVE_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${WEB_PACKAGES[@]}"

cmake --preset windows >/dev/null
cmake --build --preset windows --target ItemView >/dev/null
cmake --preset native >/dev/null
cmake --build --preset native >/dev/null
package=$(mktemp -d)
trap 'rm -rf "$package"' EXIT
cpack --config build/native/CPackConfig.cmake -G DEB -B "$package" >"$package/cpack.log" 2>&1 ||
  { cat "$package/cpack.log" >&2; exit 1; }
bash scripts/web.sh >/dev/null

rm -rf dist
mkdir dist
cp build/windows/src/app/ItemView.exe "$package"/itemview_*_amd64.deb build/web/index.html dist/
(cd dist && sha256sum -- * >SHA256SUMS)
cat dist/SHA256SUMS
