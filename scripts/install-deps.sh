#!/usr/bin/env bash
# Installs every Debian package the builds and tests need. Idempotent; run as root
# (or through sudo). Safe to run on a machine that already has some of them.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

packages=(
  cmake ninja-build g++ pkg-config googletest clang-format
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine wine64 wine32:i386
  libfreetype-dev libfontconfig-dev libharfbuzz-dev libfribidi-dev fontconfig fonts-dejavu-core fonts-wqy-microhei fonts-lohit-deva
  xvfb python3 python3-pil
  # the Python package's type check
  mypy
  libzint-dev zint libpng-dev zlib1g-dev libcairo2-dev libcli11-dev libzxing-dev nlohmann-json3-dev
  # the emulator's web page, and the browser its test drives
  libcpp-httplib-dev chromium
  # reading back the preview's PDF and SVG files in tests
  libpoppler-glib-dev librsvg2-dev
  clang clang-tidy libclang-rt-dev
  libcups2-dev cups cups-daemon cups-client socat tmux
  # the C reference (HTML and man pages from the headers)
  doxygen
  # the tool's manual pages, rendered in its tests
  groff-base man-db
  # packaging and the consumers of the installed library
  dpkg-dev file python3-build python3-setuptools python3-wheel python3-pytest
  # the label files of the tests and docs checked against docs/label.schema.json
  python3-jsonschema
  mono-mcs mono-runtime libmono-i18n-west4.0-cil libmono-i18n-cjk4.0-cil lld llvm
  # packing the C# binding as a NuGet package
  nuget
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: every Debian package is installed"
else
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The emulator page's browser test drives Chromium through playwright-core
# from npm, at the version its package.json pins, into that test's folder
# (git-ignored; no lock file: none is kept).
web="$(cd "$(dirname "$0")/.." && pwd)/tests/emulator/web"
if ! command -v npm >/dev/null; then
  $SUDO apt-get update && $SUDO apt-get install -y --no-install-recommends nodejs npm
fi
if [ "$(cd "$web" && node -p 'try { require("./node_modules/playwright-core/package.json").version } catch { "" }')" \
       != "$(cd "$web" && node -p 'require("./package.json").dependencies["playwright-core"]')" ]; then
  (cd "$web" && npm install --no-package-lock --no-audit --no-fund)
else
  echo "install-deps: playwright-core is installed"
fi
