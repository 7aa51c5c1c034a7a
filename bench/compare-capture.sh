#!/usr/bin/env bash
# compare-capture.sh [BASE] [BUILD...]: runs bench/mixed_run.cpp and
# bench/truetype_identity.cpp against this tree's library and against the
# library built from the commit BASE (default: the last one before the send
# path, text and coding were reworked), for each build (default: linux, win32,
# win64), and compares the capture files and the call results byte for byte.
# Windows programs run under Wine.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
base=${1:-120dafb}
shift || true
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(linux win32 win64)
jobs=${ZVX_BENCH_JOBS:-8}
programs=(mixed_run truetype_identity)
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
  cmake --build "$root/build/$build" -j"$jobs" --target zvxlab "${programs[@]}" >/dev/null
  (cd "$work/base" && cmake --preset "$build" >/dev/null &&
    cmake --build --preset "$build" -j"$jobs" --target zvxlab >/dev/null)
  case $build in
    win*) "$root/tests/wine/setup.sh" "$root/build/$build" >/dev/null
          cleanups+=("$root/build/$build") ;;
  esac
  for program in "${programs[@]}"; do
    for side in new old; do mkdir -p "$work/$build/$side/$program"; done
    case $build in
      win*)
        cp "$root/build/$build/ZVXLAB.DLL" "$work/$build/new/$program/"
        cp "$work/base/build/$build/ZVXLAB.DLL" "$work/$build/old/$program/"
        for side in new old; do
          cp "$root/build/$build/bench/$program.exe" "$work/$build/$side/$program/"
          (cd "$work/$build/$side/$program" && ZVX_BUILD_DIR="$root/build/$build" \
            "$root/tests/wine/run-under-wine.sh" "./$program.exe" | tr -d '\r')
        done ;;
      *)
        (cd "$work/$build/new/$program" && "$root/build/$build/bench/$program")
        (cd "$work/$build/old/$program" && LD_LIBRARY_PATH="$work/base/build/$build" \
          "$root/build/$build/bench/$program") ;;
    esac
    for file in capture.bin results.txt; do
      if cmp "$work/$build/new/$program/$file" "$work/$build/old/$program/$file"; then
        echo "$build $program: $file identical ($(wc -c <"$work/$build/new/$program/$file") bytes)"
      else
        status=1
      fi
    done
  done
done
exit $status
