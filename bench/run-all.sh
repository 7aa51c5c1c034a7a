#!/usr/bin/env bash
# run-all.sh [BUILD...]: builds the benchmarks of each build (default: linux,
# win32, win64), runs them and prints every figure, then one summary table.
# Windows programs run under Wine in the build's prefix (tests/wine/setup.sh).
# Each ratio is measured within one run; run the script twice on a quiet
# machine before trusting a figure.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(linux win32 win64)
jobs=${ZVX_BENCH_JOBS:-2}
stream_mib=${ZVX_BENCH_STREAM_MIB:-64}
summary=$(mktemp)
cleanups=()
finish() {
  for dir in "${cleanups[@]}"; do "$root/tests/wine/cleanup.sh" "$dir" >/dev/null || true; done
  rm -f "$summary"
}
trap finish EXIT

run() {  # run BUILD PROGRAM [ARGS...]
  local build=$1 exe=$2
  shift 2
  case $build in
    win*) ZVX_BUILD_DIR="$root/build/$build" "$root/tests/wine/run-under-wine.sh" \
            "$root/build/$build/bench/$exe.exe" "$@" ;;
    *) "$root/build/$build/bench/$exe" "$@" ;;
  esac
}

row() {  # row BUILD FIGURE VALUE
  printf '%-6s | %-58s | %s\n' "$1" "$2" "$3" >>"$summary"
}

for build in "${builds[@]}"; do
  echo "=== $build"
  [ -f "$root/build/$build/CMakeCache.txt" ] || cmake --preset "$build" >/dev/null
  cmake --build --preset "$build" -j"$jobs" \
    --target bench_send bench_stream bench_builders bench_truetype >/dev/null
  case $build in
    # The display, COM1 and the wineserver the programs need, as for the tests.
    win*) "$root/tests/wine/setup.sh" "$root/build/$build" >/dev/null
          cleanups+=("$root/build/$build") ;;
  esac

  out=$(run "$build" bench_send | tr -d '\r')
  echo "$out"
  row "$build" "ZVX_ClearBuffer vs plain write of 3 bytes (plain/library)" \
    "$(sed -n 's/^ratio (plain \/ library): \([0-9.]*\).*/\1x/p' <<<"$out")"
  row "$build" "ZVX_ClearBuffer vs append-only write of 3 bytes" \
    "$(sed -n 's/^ratio (append-only \/ library): \([0-9.]*\).*/\1x/p' <<<"$out")"

  out=$(run "$build" bench_stream "$stream_mib" | tr -d '\r')
  echo "$out"
  row "$build" "OurSendFile ${stream_mib} MiB vs reference copy (reference/library)" \
    "$(grep '^OurSendFile' <<<"$out" | sed -n 's/.*  \([0-9.]*\) of the reference.*/\1/p' |
      head -1)"
  # The last ChangeCopies line: against cp + sync (Windows: copy_file + FlushFileBuffers).
  row "$build" "ChangeCopies vs cp + sync, Windows: copy + flush (ref/library)" \
    "$(grep '^ChangeCopies' <<<"$out" | tail -1 | sed -n 's/.*  \([0-9.]*\) of the reference.*/\1/p')"
  row "$build" "peak RSS of the stream run" "$(grep -o 'peak RSS [0-9]* KiB' <<<"$out" | tail -1)"
  if grep -q '^ratio (OurSendFile to TCP' <<<"$out"; then
    row "$build" "OurSendFile to TCP vs in-process send loop (library/loop)" \
      "$(sed -n 's/^ratio (OurSendFile to TCP time \/ send loop time): \([0-9.]*\).*/\1x/p' <<<"$out")"
  fi

  out=$(run "$build" bench_builders | tr -d '\r')
  echo "$out"
  while read -r what ratio; do
    row "$build" "$what vs plain write (plain/library)" "${ratio}x"
  done < <(sed -n 's/^\(ZVX_[A-Za-z0-9_]*\) .*ratio \([0-9.]*\)$/\1 \2/p' <<<"$out")

  out=$(run "$build" bench_truetype | tr -d '\r')
  echo "$out"
  ratios=$(sed -n 's/^ratio (library \/ Pillow): \([0-9.]*\).*/\1x/p' <<<"$out")
  row "$build" "TrueType text vs Pillow, font loaded once (library/Pillow)" \
    "$(sed -n 1p <<<"$ratios")"
  row "$build" "TrueType, 16 texts at heights 20-48 vs Pillow (library/Pillow)" \
    "$(sed -n 2p <<<"$ratios")"
  ratios=$(sed -n 's/^library \/ FreeType + HarfBuzz time: \([0-9.]*\)x.*/\1x/p' <<<"$out")
  row "$build" "TrueType text vs FreeType + HarfBuzz, one text (library/direct)" "$(sed -n 1p <<<"$ratios")"
  row "$build" "TrueType, 16 texts vs FreeType + HarfBuzz (library/direct)" "$(sed -n 2p <<<"$ratios")"
  while read -r fonts ratio; do
    row "$build" "TrueType, one text through $fonts fonts vs 16 (time/time)" "${ratio}x"
  done < <(sed -n 's/^one text through *\([0-9]*\) fonts: .*, \([0-9.]*\)x the time of 16.*/\1 \2/p' <<<"$out")
  row "$build" "PCX row coding, rows of 512 bytes" \
    "$(sed -n 's/^rows of  512 bytes: EncodePcxRow *\([0-9]*\) MB\/s.*/\1 MB\/s/p' <<<"$out")"
  out=$(run "$build" bench_truetype peak 400 | tr -d '\r')
  echo "$out"
  row "$build" "peak RSS of one 400 px TrueType call" "$(grep -o 'peak RSS [0-9]* KiB' <<<"$out")"

  # The preview is built where its libraries are (Linux). grep reads all the
  # list, so that no pipe closes early under pipefail.
  if cmake --build --preset "$build" --target help | grep 'bench_preview' >/dev/null; then
    cmake --build --preset "$build" -j"$jobs" --target bench_preview >/dev/null
    out=$(run "$build" bench_preview | tr -d '\r')
    echo "$out"
    for label in "sample label" "dense 4x6"; do
      row "$build" "preview vs libzint alone, $label (preview/libzint)" \
        "$(sed -n "s/^$label *ratio (preview time \/ libzint time): \([0-9.]*\)/\1x/p" <<<"$out")"
      row "$build" "preview vs Pillow + libzint, $label (Pillow/preview)" \
        "$(sed -n "s/^$label *ratio (Pillow time \/ preview time): \([0-9.]*\)/\1x/p" <<<"$out")"
    done
    if grep 'ratio (check time' <<<"$out" >/dev/null; then
      row "$build" "check vs preview, dense 4x6 (check/preview)" \
        "$(sed -n 's/.*ratio (check time \/ preview time): \([0-9.]*\)/\1x/p' <<<"$out")"
    fi
  fi
  # The emulator (Linux only): against the preview in-process, the serial
  # line's rate and the start-up target.
  if [ "$build" = linux ]; then
    cmake --build --preset "$build" -j"$jobs" --target bench_emulate >/dev/null
    out=$(run "$build" bench_emulate)
    echo "$out"
    tcp=$(sed -n 's/.*ratio (TCP \/ in-process) \([0-9.]*\).*/\1/p' <<<"$out")
    row "$build" "emulate, sample label: TCP vs in-process (TCP/in-proc)" "$(sed -n 1p <<<"$tcp")"
    row "$build" "emulate, dense 4x6: TCP vs in-process (TCP/in-proc)" "$(sed -n 2p <<<"$tcp")"
    row "$build" "emulate, 115200 baud line: bytes taken / line rate" \
      "$(sed -n 's/.*ratio (taken \/ line) \([0-9.]*, [a-z ]*\).*/\1/p' <<<"$out")"
    row "$build" "emulate, 115200 baud line: CPU / wall on one core" \
      "$(sed -n 's/.*ratio (CPU \/ wall) \([0-9.]*\).*/\1/p' <<<"$out")"
    row "$build" "emulate: start-up to listening, median / 200 ms" \
      "$(sed -n 's/.*ratio (median \/ 200 ms) \([0-9.]*\).*/\1/p' <<<"$out")"
    # The switches a send over TCP costs, against a plain send() loop (Linux).
    cmake --build --preset "$build" -j"$jobs" --target bench_switches >/dev/null
    out=$(run "$build" bench_switches)
    echo "$out"
    row "$build" "context switches per label over TCP (plain send() loop)" \
      "$(sed -n 's/^context switches per label over TCP: \(.*\)/\1/p' <<<"$out")"
  fi
done

echo
printf '%-6s | %-58s | %s\n' build figure value
printf '%s\n' "-------+------------------------------------------------------------+------"
cat "$summary"
