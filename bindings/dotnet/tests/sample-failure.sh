#!/usr/bin/env bash
# sample-failure.sh MONO SAMPLE: runs the C# sample where its capture file
# cannot be made (PBuffi.txt is a directory) and fails unless it exits 1 with
# the C sample's report of the failed open: the call and its code, then the
# target and the system's reason.
set -euo pipefail
mono=$1 sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/PBuffi.txt"
status=0
output=$(cd "$work" && "$mono" "$sample") || status=$?
echo "$output"
expected=$(printf '%-44s -> %d\n  %s' "OpenPort(0)" -1001 "PBuffi.txt: Is a directory")
[ "$status" -eq 1 ] && [ "$output" = "$expected" ]
