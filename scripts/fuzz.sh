#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for SECONDS each (default
# 30; the test command's smoke run takes 10), from its seeds in
# fuzz/corpus/<name>/. What a run learns is kept in
# build/fuzz/corpus/<name>/, crashes in build/fuzz/artifacts/<name>/. Fails
# when a target finds anything.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
root="$(pwd)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
# One-time allocations that fontconfig's configuration parser loses itself
# (the tests ignore the same).
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp"
status=0
for exe in build/fuzz/fuzz/*_fuzz; do
  name="$(basename "$exe" _fuzz)"
  work="$root/build/fuzz/corpus/$name"
  artifacts="$root/build/fuzz/artifacts/$name"
  mkdir -p "$work" "$artifacts" "$root/fuzz/corpus/$name"
  echo "=== fuzz $name (${seconds}s) ==="
  if ! "$root/$exe" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 \
      -rss_limit_mb=1024 -artifact_prefix="$artifacts/" "$work" "$root/fuzz/corpus/$name" \
      2>"$root/build/fuzz/$name.log"; then
    echo "fuzz $name: found a failure, see build/fuzz/$name.log and $artifacts" >&2
    status=1
  fi
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' \
    "$root/build/fuzz/$name.log" || true
done
exit $status
