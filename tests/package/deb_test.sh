#!/bin/bash
# Builds the .deb of a build folder into a temporary folder and checks it:
# the files it carries, the icon's sizes, the desktop entry and AppStream
# metainfo as their validators see them, the manual pages as man renders
# them, and lintian's verdict (no errors).
# Usage: tests/package/deb_test.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
deb=$(ls "$work"/out/*.deb)
echo "built: ${deb##*/}"

# Every file the package carries, and nothing else.
expected=(
  ./usr/bin/itemtool
  ./usr/bin/itemview
  ./usr/share/applications/itemview.desktop
  ./usr/share/doc/itemview/changelog.gz
  ./usr/share/doc/itemview/copyright
  ./usr/share/icons/hicolor/scalable/apps/itemview.svg
  ./usr/share/man/man1/itemtool.1.gz
  ./usr/share/man/man1/itemview.1.gz
  ./usr/share/metainfo/io.github.itemview.itemview.metainfo.xml
  ./usr/share/mime/packages/itemview.xml
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/itemview.png")
done
diff <(printf '%s\n' "${expected[@]}" | sort) \
  <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sort) ||
  fail "the package's files differ from the list (< expected, > carried)"

dpkg-deb -x "$deb" "$work/root"
root=$work/root

# Each PNG is as large as its folder says: width and height from its header.
for size in "${sizes[@]}"; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/itemview.png
  read -r w3 w2 w1 w0 h3 h2 h1 h0 < <(od -An -tu1 -j16 -N8 "$png")
  width=$(((w3 << 24) | (w2 << 16) | (w1 << 8) | w0))
  height=$(((h3 << 24) | (h2 << 16) | (h1 << 8) | h0))
  [[ $width == "$size" && $height == "$size" ]] || fail "${size}x${size} icon is ${width}x${height}"
done

# The programs run from where the package puts them.
grep -qx 'Exec="/usr/bin/itemview" %f' "$root/usr/share/applications/itemview.desktop" ||
  fail "the desktop entry does not start /usr/bin/itemview"
desktop-file-validate "$root/usr/share/applications/itemview.desktop" || fail "desktop-file-validate"
"$root/usr/bin/itemtool" --version | grep -qx "itemtool $(dpkg-deb -f "$deb" Version)" ||
  fail "itemtool --version does not name the package's version"

metainfo=$root/usr/share/metainfo/io.github.itemview.itemview.metainfo.xml
appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate"
grep -q '<launchable type="desktop-id">itemview.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch the package's desktop entry"

# Every manual page renders without a warning from man or groff.
for page in itemtool itemview; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man $page: $warnings"
done

# lintian: no errors; its warnings are listed.
lintian "$deb" >"$work/lintian.log" 2>&1
cat "$work/lintian.log"
! grep -q '^E:' "$work/lintian.log" || fail "lintian reports errors"

((failures == 0)) && echo "the package is complete"
exit $((failures > 0))
