#!/usr/bin/env bash
# run-under-wine.sh PROGRAM.exe [ARGS...]: runs a Windows program of the build
# in the build's Wine prefix and on its display (both made by setup.sh).
# The build directory comes from ZVX_BUILD_DIR, else from the program's path.
set -euo pipefail

exe=$1
shift

build=${ZVX_BUILD_DIR:-}
if [ -z "$build" ]; then
  build=$(cd "$(dirname "$exe")" && pwd)
  while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
fi

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
# No debugger on a crash: the program ends and the test fails instead of hanging.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
if [ -s "$build/wine-display" ]; then
  DISPLAY=":$(cat "$build/wine-display")"
  export DISPLAY
fi

# The machine field of the PE header picks the 64-bit or the 32-bit loader.
pe=$(od -An -t u4 -j 60 -N 4 "$exe" | tr -d ' ')
machine=$(od -An -t x2 -j $((pe + 4)) -N 2 "$exe" | tr -d ' ')
if [ "$machine" = 8664 ]; then
  loader=$(command -v wine64 || echo /usr/lib/wine/wine64)
else
  loader=wine
fi
exec "$loader" "$exe" "$@"
