# Sourced by the scripts: installs Debian packages that are missing, as
# root with apt-get; otherwise prints the exact command and stops.
ensure_packages() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed" ||
      missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0
  local install="apt-get install -y --no-install-recommends ${missing[*]}"
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages. Install them with:" >&2
    echo "  sudo sh -c 'apt-get update && DEBIAN_FRONTEND=noninteractive $install'" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}" >&2
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $install >/dev/null
}

# What the players' files alone need to build (scripts/dist.sh): the Linux
# programs and their .deb, ItemView.exe and the web page. A bare Debian (the
# release's container) lacks `file`, which CPack's .deb step sorts the
# programs from the other files with, and pkg-config, which Qt's CMake
# files ask.
DIST_NATIVE_PACKAGES=(cmake ninja-build g++ libcli11-dev nlohmann-json3-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev librsvg2-bin dpkg-dev file pkgconf)
DIST_WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev)
DIST_WEB_PACKAGES=(cmake ninja-build emscripten nodejs)
# What the native build and its tests need.
NATIVE_PACKAGES=("${DIST_NATIVE_PACKAGES[@]}" libgtest-dev libbenchmark-dev
  # StormLib: the reference reader and writer of MPQ archives in the save tests.
  libstorm-dev smpq
  qt6-qpa-plugins
  xdg-utils libfile-mimeinfo-perl shared-mime-info desktop-file-utils libglib2.0-bin
  acl strace util-linux lintian appstream man-db
  # The Qt window's accessibility tree, read through AT-SPI on a private bus and display.
  at-spi2-core python3-pyatspi dbus-daemon xvfb xauth)
# What the Windows build and its tests under Wine need.
WINDOWS_PACKAGES=("${DIST_WINDOWS_PACKAGES[@]}" googletest wine wine64 fonts-wine xvfb xauth)
# What checks the code's form.
LINT_PACKAGES=(clang-format clang-tidy)
# What builds the fuzz targets that the sanitizer build runs (libFuzzer).
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# What the web page's build and its tests in a real browser need.
WEB_PACKAGES=("${DIST_WEB_PACKAGES[@]}" chromium)

# puppeteer-core for the browser tests and the benchmark, into the build
# (build/web/npm); it drives Debian's Chromium and downloads no browser.
PUPPETEER_VERSION=23.11.1
install_puppeteer() {
  local prefix=build/web/npm
  # Debian's npm, unless the installed Node.js brings its own.
  command -v npm >/dev/null || ensure_packages npm
  [[ -f $prefix/node_modules/puppeteer-core/package.json ]] &&
    grep -q "\"version\": \"$PUPPETEER_VERSION\"" $prefix/node_modules/puppeteer-core/package.json &&
    return 0
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix $prefix --no-audit --no-fund --silent \
    "puppeteer-core@$PUPPETEER_VERSION" >&2
}
