#!/usr/bin/env bash
# sample-failure.sh MONO SAMPLE: runs the C# sample where its capture file
# cannot be made (PBuffi.txt is a directory) and fails unless it exits 1
# saying which call failed, with the target and the system's reason.
set -euo pipefail
mono=$1 sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/PBuffi.txt"
status=0
output=$(cd "$work" && "$mono" "$sample") || status=$?
echo "$output"
[ "$status" -eq 1 ] && [[ "$output" == "failed: OpenPort: -1001 "*": PBuffi.txt: Is a directory" ]]
