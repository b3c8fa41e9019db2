#!/bin/bash
# Builds and runs every test: the native suite, the web page in Chromium
# (emscripten, puppeteer-core), the native suite again under AddressSanitizer
# and UndefinedBehaviorSanitizer with the fuzz targets (clang, libFuzzer) run
# over their corpus, the Windows build, the code's form (clang-format,
# clang-tidy over the native, Windows and web builds), then the Windows suite
# (run under Wine with a virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages "${NATIVE_PACKAGES[@]}" "${WINDOWS_PACKAGES[@]}" "${LINT_PACKAGES[@]}" \
  "${WEB_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

# The tests run as many at once as the machine has cores.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
status=0
cmake --preset native
cmake --build --preset native
ctest --preset native || status=1
bash tests/web/run.sh || status=1
# The players' files (scripts/dist.sh, build/dist-*, dist/) are built and
# checked by tests/package/dist_test.sh, run by hand and by the release
# workflow before it makes a release: a cold build of them alone takes longer
# than this suite should.

cmake --preset asan
cmake --build --preset asan
ctest --preset asan || status=1

cmake --preset windows
cmake --build --preset windows
# The form is checked once every build it reads has its compile commands.
bash scripts/lint.sh build/native || status=1
# Tests that open windows need an X display: a private Xvfb for the run.
xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/wine-tests.sh build/windows || status=1
exit $status
