#!/usr/bin/env bash
# consume.sh ROUTE SOURCE BUILD PREFIX: builds the consumer program the way
# a library user would and runs it in a fresh directory. PREFIX "system"
# stands for the copy installed on the machine (the Debian packages). The
# headless library's consumer is built and run beside the classic one; where
# the preview is installed, its consumer too.
#   install          installs the build tree BUILD into PREFIX
#   find_package     CMake project, find_package(zvxlab) of PREFIX
#   pkg-config       cc with the flags of PREFIX's zvxlab.pc
#   add_subdirectory CMake project including the source tree SOURCE
#   fetchcontent     CMake project fetching SOURCE with FetchContent
set -euo pipefail
route=$1 source=$2 build=$3 prefix=$4
here=$source/tests/consumers/project
# The preview's library is installed with the library where the build made
# it; a subproject builds no preview.
preview=no
if [ -e "$build/src/preview/libzvxpreview.so.1" ] && { [ "$route" = find_package ] || [ "$route" = pkg-config ]; }; then
  preview=yes
fi
work=$build/tests/consumers/$route
rm -rf "$work"
mkdir -p "$work/run"

case $route in
  install)
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix"
    exit 0
    ;;
  pkg-config)
    if [ "$prefix" != system ]; then
      libdir=$(dirname "$(dirname "$(find "$prefix" -name zvxlab.pc)")")
      export PKG_CONFIG_PATH=$libdir/pkgconfig LD_LIBRARY_PATH=$libdir
    fi
    # Each .pc names plain folders (no "..") that hold its library and header.
    while read -r module var file; do
      [ "$module" = zvxpreview ] && [ "$preview" = no ] && continue
      path=$(pkg-config --variable="$var" "$module")
      [[ $path != *..* && -e $path/$file ]] || { echo "$module.pc: $var $path (for $file)"; exit 1; }
    done <<'END'
zvxlab libdir libzvxlab.so
zvxlab includedir zvxlab.h
zvx libdir libzvx.so
zvx includedir zvx.h
zvxpreview libdir libzvxpreview.so
zvxpreview includedir zvxlab_preview.h
END
    version=$(pkg-config --modversion zvxlab)
    echo "pkg-config: zvxlab $version: $(pkg-config --cflags --libs zvxlab)"
    # shellcheck disable=SC2046
    cc -Wall -Werror -o "$work/consumer" "$here/consumer.c" $(pkg-config --cflags --libs zvxlab)
    # shellcheck disable=SC2046
    cc -Wall -Werror -o "$work/headless_consumer" "$here/headless_consumer.c" $(pkg-config --cflags --libs zvx)
    if [ "$preview" = yes ]; then
      # shellcheck disable=SC2046
      cc -Wall -Werror -o "$work/preview_consumer" "$here/preview_consumer.c" $(pkg-config --cflags --libs zvxpreview)
    fi
    ;;
  *)
    cmake -S "$here" -B "$work/build" -G Ninja --no-warn-unused-cli -DZVX_ROUTE="$route" -DZVXLAB_SOURCE="$source" \
      -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log" || { cat "$work/configure.log"; exit 1; }
    cmake --build "$work/build" >"$work/build.log" || { cat "$work/build.log"; exit 1; }
    cp "$work/build/consumer" "$work/build/headless_consumer" "$work/"
    if [ -e "$work/build/preview_consumer" ]; then cp "$work/build/preview_consumer" "$work/"; fi
    ;;
esac
cd "$work/run"
"$work/consumer"
"$work/headless_consumer"
if [ "$preview" = yes ]; then
  [ -x "$work/preview_consumer" ] || { echo "$route: no preview consumer built, though the preview is installed"; exit 1; }
  "$work/preview_consumer"
fi
