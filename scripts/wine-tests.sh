#!/bin/bash
# Runs the Windows suite under Wine with one Wine server for the whole run:
# started anew for each test, the server may still be shutting down when the
# next test connects, and that test fails before it runs. A test that fails
# is run once more, since Wine itself now and then fails to start a program
# (no output, a tenth of a second); a real fault fails both times.
set -uo pipefail
build=$(cd "${1:-build/windows}" && pwd)
export ITEMVIEW_WINE_BUILD_DIR=$build WINEPREFIX=$build/wineprefix
"$(dirname "$0")/wine-run" wineboot >/dev/null 2>&1  # makes the prefix once
wineserver -p
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
ctest --preset windows --repeat until-pass:2
status=$?
wineserver -k
exit $status
