#!/usr/bin/env bash
# same-output.sh REFERENCE -- COMMAND...: runs both programs, each in a fresh
# directory, and fails unless they print the same bytes and leave the same
# capture file (PBuffi.txt).
set -euo pipefail
reference=$1
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c" "$work/other"
(cd "$work/c" && "$reference" >stdout)
(cd "$work/other" && "$@" >stdout)
for f in stdout PBuffi.txt; do
  if ! cmp "$work/c/$f" "$work/other/$f"; then
    diff <(od -c "$work/c/$f") <(od -c "$work/other/$f") | head -20 || true
    exit 1
  fi
done
echo "same output and capture file ($(wc -c <"$work/c/PBuffi.txt") bytes)"
