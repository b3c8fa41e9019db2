#!/bin/bash
# The code's form: clang-format on every C++ file, and clang-tidy with the
# project's checks on every file, each with the compile commands of a build
# that compiles it (the fuzz targets by their own build's warnings): the native build's (the argument), then the Windows
# build's for the Windows code and the web build's for the page's binding
# (build/windows and build/web, configured here when they are not yet).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/native}
[[ -f $build/compile_commands.json ]] || { echo "lint: configure $build first" >&2; exit 1; }

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${sources[@]}"

windows_only=(-e '/win32/' -e 'windows_' -e 'frm_item_view_test.cpp' -e '_win32_main.cpp')
mapfile -t native < <(git ls-files 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' |
  grep -v -e '/web/' -e '/fuzz/' "${windows_only[@]}")
mapfile -t windows < <(git ls-files 'src/*.cpp' 'tests/*.cpp' | grep "${windows_only[@]}")
mapfile -t web < <(git ls-files 'src/*.cpp' | grep '/web/')

for preset in windows web; do
  [[ -f build/$preset/compile_commands.json ]] || cmake --preset $preset >/dev/null
done

# clang-tidy is clang, which knows neither cross compiler's folders: it is
# given their target, and their C++ library and system headers.
# The compiler is the first word of the build's first compile command.
compiler() { sed -n 's/^ *"command": "\([^ ]*\) .*/\1/p' "$1/compile_commands.json" | head -n 1; }
windows_args=(--extra-arg=--target=x86_64-w64-mingw32)
while read -r dir; do
  # GCC's own folder (intrinsics, fixed headers) is left to clang's.
  dir=$(realpath -m "$dir")
  [[ $dir == */include || $dir == */include-fixed ]] && [[ $dir == */lib/gcc/* ]] && continue
  windows_args+=(--extra-arg=-isystem"$dir")
done < <("$(compiler build/windows)" -xc++ -E -v /dev/null 2>&1 |
  sed -n '/^#include <...> search starts here:/,/^End of search list/{//!p}' | sed 's/^ *//')
# Emscripten's compiler names its own: its defines, its sysroot and the
# folders within (its code-generation options are none of clang-tidy's).
web_args=(--extra-arg=--target=wasm32-unknown-emscripten)
previous=
for flag in $(em++ --cflags); do
  if [[ $previous == -Xclang ]]; then
    web_args+=(--extra-arg=-Xclang --extra-arg="$flag")
  elif [[ $flag == -D* || $flag == --sysroot=* ]]; then
    web_args+=(--extra-arg="$flag")
  fi
  previous=$flag
done

tidy() {
  local dir=$1
  shift
  xargs -P 2 -n 4 clang-tidy -p "$dir" --quiet "$@"
}
status=0
printf '%s\n' "${native[@]}" | tidy "$build" || status=1
printf '%s\n' "${windows[@]}" | tidy build/windows "${windows_args[@]}" || status=1
printf '%s\n' "${web[@]}" | tidy build/web "${web_args[@]}" || status=1
echo "lint: ${#sources[@]} files formatted; checked by clang-tidy: ${#native[@]} native," \
  "${#windows[@]} Windows, ${#web[@]} web"
exit $status
