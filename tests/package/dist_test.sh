#!/bin/bash
# Runs scripts/dist.sh as the release does and checks what it did and made:
# - every program it ran comes from a package it installs or from one that a
#   bare Debian has (essential or required), as in the release's container;
# - its build folders know nothing of the tests' packages (GoogleTest,
#   Google Benchmark, StormLib) nor of test or benchmark targets;
# - it said each step and how long it took;
# - ItemView.exe needs no DLL besides Windows' own, the .deb carries both
#   programs, and SHA256SUMS matches the files.
# It writes dist/ and build/dist-* like any run of dist.sh. Compilers that
# ccache spares are not seen running; CCACHE_DISABLE=1 sees them all.
# Usage: tests/package/dist_test.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root" || exit 1
source scripts/deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

strace -f --seccomp-bpf -z -qq -e trace=execve -o "$work/trace" bash scripts/dist.sh >"$work/out" 2>&1 ||
  { cat "$work/out" >&2; echo "FAIL: scripts/dist.sh" >&2; exit 1; }
cat "$work/out"

# The packages of a bare Debian and all that the players' packages pull in.
{
  dpkg-query -W -f='${Package} ${Essential} ${Priority}\n' | awk '$2 == "yes" || $3 == "required" {print $1}'
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances "${DIST_NATIVE_PACKAGES[@]}" "${DIST_WINDOWS_PACKAGES[@]}" \
    "${DIST_WEB_PACKAGES[@]}" | grep -v '^ '
} | sed 's/:.*//' | sort -u >"$work/installed"
# The package of a program: by its path, where its links lead, or its path
# before /usr was merged; nothing for a program of no package.
package_of() {
  local path
  for path in "$1" "$(readlink -f "$1")" "${1#/usr}" "$(readlink -f "$1" | sed 's|^/usr||')"; do
    dpkg -S "$path" 2>/dev/null | grep -v '^diversion' | sed 's/:.*//;s/, .*//' | grep -m1 . && return 0
  done
}
mapfile -t programs < <(sed -n 's/^[0-9]* execve("\([^"]*\)".* = 0$/\1/p' "$work/trace" | sort -u)
((${#programs[@]} > 10)) || fail "the trace shows ${#programs[@]} programs run"
for program in "${programs[@]}"; do
  # What the build made and ran, and the developer's compiler cache.
  [[ $program == "$root"/* || $program == /tmp/* || $program == */ccache ]] && continue
  package=$(package_of "$program")
  # A developer's own install (pyenv's python3, /usr/local): Debian's
  # package of the same program comes with what needs it.
  [[ -z $package ]] && { echo "not checked: $program, of no package"; continue; }
  grep -qx -- "$package" "$work/installed" ||
    fail "dist.sh ran $program (from $package), which it does not install"
done

for build in build/dist-native build/dist-windows build/dist-web; do
  grep -il 'gtest\|googletest\|storm\|benchmark\|fuzz' "$build/build.ninja" &&
    fail "$build builds with the tests' packages or targets"
  grep -q '^ITEMVIEW_BUILD_TESTS:BOOL=OFF' "$build/CMakeCache.txt" || fail "$build builds the tests"
done

grep -q '^\[[0-9]*:[0-9][0-9]\] Building ItemView.exe' "$work/out" || fail "dist.sh does not say its steps"
grep -q '^Took [0-9]* min [0-9]* s\.$' "$work/out" || fail "dist.sh does not say how long it took"

dlls=$(x86_64-w64-mingw32-objdump -p dist/ItemView.exe | sed -n 's/.*DLL Name: //p' | tr "[:upper:]" "[:lower:]")
for dll in $dlls; do
  case $dll in
    advapi32.dll | comctl32.dll | comdlg32.dll | gdi32.dll | kernel32.dll | msvcrt.dll | ole32.dll | \
      shell32.dll | user32.dll | version.dll) ;;
    *) fail "ItemView.exe needs $dll, which Windows does not have" ;;
  esac
done
carried=$(dpkg-deb -c dist/itemview_*_amd64.deb)
for program in itemtool itemview; do
  grep -q " \./usr/bin/$program$" <<<"$carried" || fail "the .deb lacks $program"
done
(cd dist && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match the files"
[[ $(wc -l <dist/SHA256SUMS) == 3 ]] || fail "SHA256SUMS lists $(wc -l <dist/SHA256SUMS) files, not 3"

((failures == 0)) && echo "dist.sh builds the players' files and only those"
exit $((failures > 0))
