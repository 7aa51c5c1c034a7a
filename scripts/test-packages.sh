#!/usr/bin/env bash
# Makes the Debian packages (libzvxlab1, libzvxpreview1, libzvxlab-dev,
# zvxlab-tools) from the linux preset's build (configured for /usr; built
# first where it is not yet), installs them with apt-get as a user would,
# builds and runs consumer programs against the installed copy (find_package,
# pkg-config; the preview's consumer too), then removes the packages again.
# Run as root (or through sudo).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/linux
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

cmake --preset linux >/dev/null
cmake --build --preset linux
rm -rf "$build/packages"
(cd "$build" && cpack -G DEB >cpack.log) || { cat "$build/cpack.log"; exit 1; }
mapfile -t debs < <(ls "$build"/packages/*.deb)
for deb in "${debs[@]}"; do
  echo "--- $(basename "$deb")"
  dpkg-deb -f "$deb" Package Version Depends
  dpkg-deb -c "$deb" | awk '{print "    " $6 ($7 ? " " $7 " " $8 : "")}'
done

# The runtime package's dependencies come from dpkg-shlibdeps: at least libc,
# FreeType and fontconfig.
depends_on() {
  local package=$1 depends
  shift
  depends=$(dpkg-deb -f "$build"/packages/"$package"_*.deb Depends)
  for lib in "$@"; do
    [[ $depends == *"$lib"* ]] || { echo "$package does not depend on $lib: $depends"; exit 1; }
  done
}
depends_on libzvxlab1 "libc6 " "libfreetype6 " "libfontconfig1 "
# The preview's library, where the preview is built: libzint and libpng too;
# the classic library needs neither.
if ls "$build"/packages/libzvxpreview1_*.deb >/dev/null 2>&1; then
  depends_on libzvxpreview1 "libc6 " libzint libpng
  [[ $(dpkg-deb -f "$build"/packages/libzvxlab1_*.deb Depends) != *libzint* ]] ||
    { echo "libzvxlab1 depends on libzint"; exit 1; }
fi
# The tool's preview, where built, writes PNG (libpng), PDF (zlib) and SVG
# (cairo); its emulator serves a web page (cpp-httplib).
if ls "$build"/packages/zvxlab-tools_*.deb >/dev/null 2>&1; then
  depends_on zvxlab-tools "libpng16-16 " "zlib1g " "libcairo2 " "libcpp-httplib"
fi

# The tool reads the check's barcodes back with zxing-cpp when it is built
# with it: then the tools package depends on zxing-cpp's library, else not;
# the libraries never do.
if ls "$build"/packages/zvxlab-tools_*.deb >/dev/null 2>&1; then
  if grep -q '^ZVX_TOOL_READ_BACK:BOOL=ON' "$build/CMakeCache.txt"; then
    depends_on zvxlab-tools libzxing
  elif [[ $(dpkg-deb -f "$build"/packages/zvxlab-tools_*.deb Depends) == *libzxing* ]]; then
    echo "zvxlab-tools depends on libzxing, built without it"; exit 1
  fi
fi
for lib in "$build"/packages/libzvx*.deb; do
  [[ $(dpkg-deb -f "$lib" Depends) != *libzxing* ]] || { echo "$lib depends on libzxing"; exit 1; }
done

packages=()
for deb in "${debs[@]}"; do packages+=("$(dpkg-deb -f "$deb" Package)"); done
remove() { $SUDO apt-get purge -y -q "${packages[@]}" >/dev/null; }
trap remove EXIT
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${debs[@]}" >/dev/null
for route in find_package pkg-config; do
  bash tests/consumers/consume.sh "$route" "$root" "$build" system
done
# The Python package, imported from its installed copy, writes a label.
if [[ " ${packages[*]} " == *" python3-zvxlab "* ]]; then
  depends_on python3-zvxlab "python3" "libzvxlab1 "
  bash tests/consumers/python-installed.sh /usr/bin/python3 || { echo "the installed Python package fails"; exit 1; }
fi
if [[ " ${packages[*]} " == *" zvxlab-tools "* ]]; then
  [[ $(zvxlab codes -4000) == "-4000 ZVX_E_ALREADY_OPEN"* ]] || { echo "the installed zvxlab tool fails"; exit 1; }
fi
echo "test-packages: ${packages[*]} install and serve their consumers"
