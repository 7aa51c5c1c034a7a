#!/usr/bin/env bash
# compare-capture.sh [BASE] [BUILD...]: runs bench/mixed_run.cpp and
# bench/truetype_identity.cpp against this tree's library and against the
# library built from the commit BASE (default: the last one before the send
# path, text and coding were reworked), for each build (default: linux, win32,
# win64), and compares the bytes sent and the call results byte for byte.
# Every build sends into the capture file; Linux also through real stream
# targets: a tcp:// listener on 127.0.0.1 and a FIFO, whose readers (socat,
# cat) keep the bytes. Windows programs run under Wine.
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

# through_tcp COMMAND...: runs COMMAND in the current directory with LPT1 on
# a listener of its own on 127.0.0.1, which keeps the bytes as capture.bin.
through_tcp() {
  socat -d -d -u TCP-LISTEN:0,bind=127.0.0.1 CREATE:capture.bin 2>listener.log &
  local listener=$! port=""
  for _ in $(seq 100); do
    port=$(sed -n 's/.* listening on .*:\([0-9][0-9]*\)$/\1/p' listener.log)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "the listener did not start" >&2; return 1; }
  ZVX_BENCH_PORT=1 ZVXLAB_LPT1="tcp://127.0.0.1:$port" "$@"
  wait "$listener"
}

# through_fifo COMMAND...: the same through a FIFO. The script holds the FIFO
# open until the run ends, so that the library finds a reader however soon
# it opens the port, and the reader sees the end only after the run.
through_fifo() {
  mkfifo printer.fifo
  local hold
  exec {hold}<>printer.fifo
  cat printer.fifo >capture.bin {hold}>&- &
  local reader=$!
  ZVX_BENCH_PORT=1 ZVXLAB_LPT1="$PWD/printer.fifo" "$@" {hold}>&-
  exec {hold}>&-
  wait "$reader"
}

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
          cleanups+=("$root/build/$build")
          paths=(capture) ;;
    *) paths=(capture tcp fifo) ;;
  esac
  for program in "${programs[@]}"; do
    for path in "${paths[@]}"; do
      for side in new old; do
        dir=$work/$build/$side/$program/$path
        mkdir -p "$dir"
        library=$root/build/$build
        if [ $side = old ]; then library=$work/base/build/$build; fi
        case $build in
          win*)
            cp "$library/ZVXLAB.DLL" "$root/build/$build/bench/$program.exe" "$dir/"
            (cd "$dir" && ZVX_BUILD_DIR="$root/build/$build" \
              "$root/tests/wine/run-under-wine.sh" "./$program.exe" | tr -d '\r') ;;
          *)
            case $path in
              capture) run=() ;;
              tcp) run=(through_tcp) ;;
              fifo) run=(through_fifo) ;;
            esac
            (cd "$dir" && LD_LIBRARY_PATH="$library" "${run[@]}" "$root/build/$build/bench/$program") ;;
        esac
      done
      for file in capture.bin results.txt; do
        new=$work/$build/new/$program/$path/$file
        if cmp "$new" "$work/$build/old/$program/$path/$file"; then
          echo "$build $program $path: $file identical ($(wc -c <"$new") bytes)"
        else
          status=1
        fi
      done
    done
  done
done
exit $status
