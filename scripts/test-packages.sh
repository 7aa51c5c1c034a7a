#!/usr/bin/env bash
# Makes the Debian packages (libzvxlab1, libzvxpreview1, libzvxlab-dev,
# zvxlab-tools, each binary one with a -dbgsym .ddeb) from the linux preset's
# build (configured for /usr; built first where it is not yet), checks what
# each holds (copyright, changelog, stripped binaries whose debug symbols a
# debugger finds in the .ddeb, the development files' documents), installs
# them with apt-get as a user would, builds and runs consumer programs against
# the installed copy (find_package, pkg-config; the preview's consumer too),
# then removes the packages again. Run as root (or through sudo).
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

fail() { echo "test-packages: $*"; exit 1; }
check=$build/packages/check
rm -rf "$check"
mkdir -p "$check/debug"
for ddeb in "$build"/packages/*.ddeb; do dpkg-deb -x "$ddeb" "$check/debug"; done
for deb in "${debs[@]}"; do
  package=$(dpkg-deb -f "$deb" Package)
  tree=$check/$package
  dpkg-deb -x "$deb" "$tree"
  # Its copyright, machine-readable with the licence in full, and its
  # changelog, whose latest entry is the package's version.
  doc=$tree/usr/share/doc/$package
  { [[ -f $doc/copyright && $(head -1 "$doc/copyright") == "Format: "*"/copyright-format/1.0/" ]] &&
    grep -q '^License: Expat$' "$doc/copyright" && grep -q '^ THE SOFTWARE IS PROVIDED' "$doc/copyright"; } ||
    fail "$package: no machine-readable copyright with the licence"
  [ -f "$doc/changelog.Debian.gz" ] || fail "$package: no changelog.Debian.gz"
  zcat "$doc/changelog.Debian.gz" >"$check/changelog"
  version=$(dpkg-parsechangelog -l "$check/changelog" -S Version)
  [ "$version" = "$(dpkg-deb -f "$deb" Version)" ] ||
    fail "$package: its changelog is of $version, the package of $(dpkg-deb -f "$deb" Version)"
  # Each binary stripped, its debug symbols in its -dbgsym package under its
  # build ID, where the debugger finds them: a function's source line.
  while read -r elf; do
    [[ $(file -b "$elf") == *", stripped"* ]] || fail "$package: ${elf#"$tree"} is not stripped"
    id=$(readelf -n "$elf" | awk '/Build ID:/ {print $3}')
    debug=$check/debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
    { [ -f "$debug" ] && [ "$(readelf -n "$debug" 2>/dev/null | awk '/Build ID:/ {print $3}')" = "$id" ]; } ||
      fail "$package: no debug symbols for ${elf#"$tree"} (build ID $id) in the .ddeb packages"
    symbol=$(nm -D --defined-only "$elf" | awk '$2 == "T" {print $3; exit}')
    line=$(gdb -batch -nx -iex "set debug-file-directory $check/debug/usr/lib/debug" \
               -ex "info line ${symbol:-main}" "$elf" 2>&1 | tail -1)
    [[ $line == "Line "* ]] || fail "$package: gdb finds no lines for ${elf#"$tree"}: $line"
  done < <(find "$tree" -type f -exec file {} + | sed -n 's/: *ELF .*//p')
done

# The development package's documents: how the library behaves, and the
# reference (HTML and man pages) where the build made it with doxygen.
dev=$check/libzvxlab-dev
[ -f "$dev/usr/share/doc/libzvxlab-dev/behaviour.md" ] || fail "libzvxlab-dev: no behaviour.md"
if grep -rlsq --include=index.html -i doxygen "$build" --exclude-dir=packages --exclude-dir=_CPack_Packages; then
  [ -f "$dev/usr/share/doc/libzvxlab-dev/html/index.html" ] || fail "libzvxlab-dev: no reference in HTML"
  compgen -G "$dev/usr/share/man/man3/*.3*" >/dev/null || fail "libzvxlab-dev: no man3 pages"
fi
rm -rf "$check"

packages=()
for deb in "${debs[@]}"; do packages+=("$(dpkg-deb -f "$deb" Package)"); done
remove() { $SUDO apt-get purge -y -q "${packages[@]}" >/dev/null; }
trap remove EXIT
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${debs[@]}" >/dev/null
# The runtime package carries both libraries, the development package the
# headless library's header, link and .pc file beside the classic one's.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
while read -r package file; do
  [[ $(dpkg -S "$file" 2>/dev/null) == "$package:"* ]] || fail "$file is not installed by $package"
done <<END
libzvxlab1 /usr/lib/$multiarch/libzvx.so.1
libzvxlab-dev /usr/lib/$multiarch/libzvx.so
libzvxlab-dev /usr/include/zvx.h
libzvxlab-dev /usr/lib/$multiarch/pkgconfig/zvx.pc
END
# The installed .pc files name the system's folders as they are.
for module in zvxlab zvx $([ -e "$build/src/preview/libzvxpreview.so.1" ] && echo zvxpreview); do
  { [ "$(pkg-config --variable=libdir "$module")" = "/usr/lib/$multiarch" ] &&
    [ "$(pkg-config --variable=includedir "$module")" = /usr/include ]; } ||
    fail "$module.pc: libdir $(pkg-config --variable=libdir "$module"), includedir $(pkg-config --variable=includedir "$module")"
done
for route in find_package pkg-config; do
  bash tests/consumers/consume.sh "$route" "$root" "$build" system
done
# The Python package, imported from its installed copy, writes a label.
if [[ " ${packages[*]} " == *" python3-zvxlab "* ]]; then
  depends_on python3-zvxlab "python3" "libzvxlab1 "
  bash tests/consumers/python-installed.sh /usr/bin/python3 || fail "the installed Python package fails"
fi
if [[ " ${packages[*]} " == *" zvxlab-tools "* ]]; then
  [[ $(zvxlab codes -4000) == "-4000 ZVX_E_ALREADY_OPEN"* ]] || { echo "the installed zvxlab tool fails"; exit 1; }
fi
echo "test-packages: ${packages[*]} install and serve their consumers"
