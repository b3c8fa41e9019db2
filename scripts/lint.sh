#!/bin/bash
# The code's form: clang-format on every C++ file, and clang-tidy with the
# project's checks on every file the native build compiles (the Windows
# front-end, the web page's binding and the fuzz targets are checked by their
# own builds' warnings).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
[[ -f $build/compile_commands.json ]] || { echo "lint: configure $build first" >&2; exit 1; }

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}"

mapfile -t compiled < <(git ls-files 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' |
  grep -v -e '/win32/' -e '/web/' -e '/fuzz/' -e 'windows_' -e 'frm_item_view_test.cpp' \
    -e '_win32_main.cpp')
printf '%s\n' "${compiled[@]}" | xargs -P 2 -n 4 clang-tidy -p "$build" --quiet
echo "lint: ${#sources[@]} files formatted, ${#compiled[@]} checked by clang-tidy"
