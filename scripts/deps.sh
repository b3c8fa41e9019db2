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

# What the native build needs.
NATIVE_PACKAGES=(cmake ninja-build g++ libgtest-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
  # StormLib: the reference reader and writer of MPQ archives in the save tests.
  libstorm-dev smpq
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  xdg-utils libfile-mimeinfo-perl shared-mime-info desktop-file-utils libglib2.0-bin dpkg-dev
  acl strace util-linux librsvg2-bin lintian appstream man-db
  # The Qt window's accessibility tree, read through AT-SPI on a private bus and display.
  at-spi2-core python3-pyatspi dbus-daemon xvfb xauth)
# What the Windows build and its tests under Wine need.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest wine wine64
  fonts-wine xvfb xauth)
# What checks the code's form.
LINT_PACKAGES=(clang-format clang-tidy)
# What builds the fuzz targets that the sanitizer build runs (libFuzzer).
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# What the web page's build and its tests in a real browser need.
WEB_PACKAGES=(emscripten nodejs chromium)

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
