#!/usr/bin/env bash
# compare-capture.sh [BASE] [BUILD...]: runs bench/mixed_run.cpp against this
# tree's library and against the library built from the commit BASE (default:
# the last one before the send path, text and coding were reworked), for each
# build (default: linux, win32, win64), and compares the capture files and the
# call results byte for byte. Windows programs run under Wine.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
base=${1:-120dafb}
shift || true
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(linux win32 win64)
jobs=${ZVX_BENCH_JOBS:-8}
work=$(mktemp -d)
cleanups=()
finish() {
  for dir in "${cleanups[@]}"; do "$root/tests/wine/cleanup.sh" "$dir" >/dev/null || true; done
  git -C "$root" worktree remove --force "$work/base" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap finish EXIT

git -C "$root" worktree add --detach "$work/base" "$base" >/dev/null 2>&1
status=0
for build in "${builds[@]}"; do
  echo "=== $build: this tree against $base"
  [ -f "$root/build/$build/CMakeCache.txt" ] || cmake --preset "$build" -S "$root" >/dev/null
  cmake --build "$root/build/$build" -j"$jobs" --target mixed_run zvxlab >/dev/null
  (cd "$work/base" && cmake --preset "$build" >/dev/null &&
    cmake --build --preset "$build" -j"$jobs" --target zvxlab >/dev/null)
  for side in new old; do mkdir -p "$work/$build/$side"; done
  case $build in
    win*)
      "$root/tests/wine/setup.sh" "$root/build/$build" >/dev/null
      cleanups+=("$root/build/$build")
      cp "$root/build/$build/ZVXLAB.DLL" "$work/$build/new/"
      cp "$work/base/build/$build/ZVXLAB.DLL" "$work/$build/old/"
      for side in new old; do
        cp "$root/build/$build/bench/mixed_run.exe" "$work/$build/$side/"
        (cd "$work/$build/$side" && ZVX_BUILD_DIR="$root/build/$build" \
          "$root/tests/wine/run-under-wine.sh" ./mixed_run.exe | tr -d '\r')
      done ;;
    *)
      (cd "$work/$build/new" && "$root/build/$build/bench/mixed_run")
      (cd "$work/$build/old" && LD_LIBRARY_PATH="$work/base/build/$build" \
        "$root/build/$build/bench/mixed_run") ;;
  esac
  for file in capture.bin results.txt; do
    if cmp "$work/$build/new/$file" "$work/$build/old/$file"; then
      echo "$build: $file identical ($(wc -c <"$work/$build/new/$file") bytes)"
    else
      status=1
    fi
  done
done
exit $status
